// The settings dialog's controls made from the form's table and laid out at the window's scale,
// and its frame picture.
#include "platform/win32/ConfigDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/win32/Gdi.h"
#include "platform/win32/SaverText.h"

namespace lumora {

namespace {

// The frame picture's colours.
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kTitleBar = RGB(150, 148, 142);
constexpr COLORREF kLeftStrip = RGB(184, 180, 172);
constexpr COLORREF kOutline = RGB(64, 64, 64);

// A negative height asks for that character height, without the font's internal leading; a
// positive one would mean the whole cell and give smaller letters. The caller owns the font.
HFONT MakeFont(const char* face, int height, bool underline = false) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

// The frame picture: a light face, a darker title bar with a window-menu glyph, a darker
// strip down the left, a thin dark outline; and the hatched banner behind the title lines.
void TDistributeConfigForm::MakeSkin() {
  // ApplyLayout calls this again after each layout, so the previous brush and bitmap are released
  // first.
  if (skinBrush_) DeleteObject(skinBrush_);
  if (skin_) DeleteObject(skin_);
  // The size comes from layout_, so the layout must be final before the picture is drawn.
  const int w = layout_.Width, h = layout_.Height;
  HDC screen = GetDC(hwnd_);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the window's context, not from dc: a new memory context holds a one-pixel monochrome
  // bitmap, and a bitmap compatible with it would lose the colours.
  skin_ = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(hwnd_, screen);
  HGDIOBJ old = SelectObject(dc, skin_);
  // FillRect leaves out the right and bottom edges, so areas that share a coordinate meet without
  // overlapping: the title bar ends just above S(28), where the left strip begins.
  auto fill = [&](int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  };
  // The order matters from here on, as each fill paints over the ones before it.
  fill(0, 0, w, h, kFace);
  fill(0, 0, w, S(28), kTitleBar);
  fill(0, S(28), S(20), h, kLeftStrip);
  fill(S(8), S(6), S(30), S(22), kOutline);  // the window-menu glyph: a small framed window
  // Inset by 2 units on each side of the outline rectangle, which leaves a frame 2 units thick: 8
  // to 30 outside, 10 to 28 inside.
  fill(S(10), S(8), S(28), S(20), kFace);
  fill(S(10), S(8), S(28), S(11), kLeftStrip);
  HPEN outline = CreatePen(PS_SOLID, 1, kOutline);
  HGDIOBJ oldPen = SelectObject(dc, outline);
  // Rectangle also fills its inside with the current brush. The hollow one keeps the fills already
  // drawn; the default white brush would wipe them out.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, w, h);
  // Shape1: black outline, vertical hatch, as wide as the form leaves it.
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  SelectObject(dc, black);
  SelectObject(dc, hatch);
  // The gaps between hatch lines take the background colour, which would otherwise be white.
  SetBkColor(dc, kFace);
  // The right edge keeps its distance from the form's right edge, so the banner grows with the
  // form. At 96 dpi it ends at 426 when the form is kFormWidth96 wide, and at 446 when the form is
  // 20 wider.
  Rectangle(dc, S(30), S(33), w - S(kFormWidth96 - 426), S(33 + 51));
  // GDI does not delete a pen or brush that is still selected, so the original ones go back before
  // the deletes.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(black);
  DeleteObject(hatch);
  DeleteObject(outline);
  SelectObject(dc, old);
  DeleteDC(dc);
  // A pattern brush repeats from the device context's brush origin, so a child window painting
  // with it must shift that origin by its own position for the picture to line up.
  skinBrush_ = CreatePatternBrush(skin_);
}

// Each control of the layout's table as a window; where it stands comes from ApplyLayout.
void TDistributeConfigForm::CreateControls() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const std::vector<FormControl>& table = FormControls();
  // Sized once up front, so that index i matches the table and the reference w taken in the loop
  // stays valid.
  windows_.assign(table.size(), nullptr);
  // Reads pages_ at the time of the call. The pages are made by the table's Tabs entry, so that
  // entry must come before the controls standing on a page; until then the parent would be null
  // and a child window could not be created.
  auto parentOf = [&](FormParent p) {
    switch (p) {
      case FormParent::Options: return pages_[kTabOptions];
      case FormParent::Exit: return pages_[kTabExit];
      case FormParent::Readme: return pages_[kTabReadme];
      case FormParent::More: return pages_[kTabMore];
      case FormParent::Photos: return pages_[kTabPhotos];
      default: return hwnd_;
    }
  };
  // For a child window the menu argument carries the control's id. Position and size stay zero
  // until ApplyLayout.
  auto make = [&](const char* cls, const char* text, DWORD style, HWND parent, int id) {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  const char* titles[kTabCount] = {"Options", "Exit Conditions", "Readme", "More Options", "Photos"};
  for (size_t i = 0; i < table.size(); ++i) {
    const FormControl& c = table[i];
    HWND parent = parentOf(c.Parent);
    // Groups and labels on a page get window id 0; those directly on the form keep their own. The
    // lookup further down goes by the table's Id, so it still finds both.
    const int id = c.Kind == FormKind::Group || c.Kind == FormKind::Label ? (c.Parent == FormParent::Form ? c.Id : 0) : c.Id;
    const char* text = c.Text ? c.Text : "";
    HWND& w = windows_[i];
    switch (c.Kind) {
      case FormKind::Label:
        // SS_NOTIFY makes a static control report clicks to its parent; without it the link text
        // would not react to the mouse.
        w = make("STATIC", c.Id == kIdTextWebsite ? kVendorLinkText : text, label | (c.Id == kIdTextWebsite ? SS_NOTIFY : 0),
                 parent, id);
        break;
      case FormKind::RightLabel:
        w = make("STATIC", text, SS_RIGHT | SS_NOPREFIX | (c.Id == kIdWebsite ? SS_NOTIFY : 0), parent, id);
        break;
      case FormKind::Button:
        w = make("BUTTON", text, WS_TABSTOP | (c.Id == kIdOk ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), parent, id);
        break;
      case FormKind::Group: w = make("BUTTON", text, BS_GROUPBOX | WS_GROUP, parent, id); break;
      case FormKind::Check: {
        const bool radio = c.Id == kIdOriginal || c.Id == kIdStretch || c.Id == kIdNormalize || c.Id == kIdRandomize;
        // The second button of a pair has neither WS_GROUP nor WS_TABSTOP, so it belongs to the
        // group its partner opens: Tab stops at the pair once, the arrow keys move inside it, and
        // checking one clears the other. This holds only while the table lists the partner just
        // before it.
        const bool follows = c.Id == kIdStretch || c.Id == kIdRandomize;  // the second of a pair
        // These stay in the group begun by an earlier control, so the arrow keys can move among
        // them.
        const bool inGroup = c.Id == kIdMousePress || c.Id == kIdKeyboard;
        w = make("BUTTON", text,
                 (radio ? BS_AUTORADIOBUTTON : BS_AUTOCHECKBOX) | (follows ? 0 : WS_TABSTOP) |
                     (follows || inGroup ? 0 : WS_GROUP),
                 parent, id);
        break;
      }
      case FormKind::Edit: {
        w = make("EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, parent, id);
        SetWindowLongA(w, GWL_EXSTYLE, GetWindowLongA(w, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
        // A changed border style takes effect only when the frame is recalculated, which
        // SWP_FRAMECHANGED requests.
        SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        if (c.Id == kIdExcludePictures) break;  // words, not a number
        // The arrows take the id after their field's, so that id must stay free for every numeric
        // field. UDS_SETBUDDYINT writes the value into the field, and UDS_NOTHOUSANDS keeps it
        // plain digits.
        HWND arrows = make(UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, parent,
                           id + 1);
        SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(w), 0);
        const SpinRange& range = SpinRangeOf(c.Id);
        // The handle goes to one of four members. The last one takes any id not tested for, so a
        // further numeric field needs its own case or it would replace the clip seconds arrows.
        SendMessageA(arrows, UDM_SETRANGE32, range.Min, range.Max);
        (c.Id == kIdInterval ? intervalSpin_ : c.Id == kIdSpeed ? speedSpin_ : c.Id == kIdZoom ? zoomSpin_ : clipSecondsSpin_) =
            arrows;
        break;
      }
      case FormKind::DropDown: {
        // The colour list is drawn by the form, yet CBS_HASSTRINGS makes the control keep its
        // strings, which TextWidth reads back to measure the longest entry.
        const bool colour = c.Id == kIdBackcolor;
        w = make("COMBOBOX", "",
                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP |
                     (colour ? CBS_OWNERDRAWFIXED | CBS_HASSTRINGS : 0),
                 parent, id);
        if (colour) {
          // Without CBS_SORT the entries stay in the order they are added: a named colour's index
          // is its place in kNamedColours, and the custom entry comes right after the last of
          // them.
          for (const NamedColour& nc : kNamedColours) SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(nc.Name));
          SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCustomColourEntry));
        }
        // Here too an entry's index in the list equals its index in the array, so reordering an
        // array changes what a selected index stands for.
        const auto add = [&](const auto& entries) {
          for (const char* entry : entries) SendMessageA(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        };
        if (c.Id == kIdMonitorLayout) add(kMonitorLayoutEntries);
        if (c.Id == kIdRememberOrder) add(kRememberOrderEntries);
        if (c.Id == kIdTextEffect) add(kCaptionLookEntries);
        if (c.Id == kIdDateFormat) add(kDateFormEntries);
        if (c.Id == kIdPortraitMode) add(kPortraitEntries);
        if (c.Id == kIdCaptionParts) add(kCaptionPartsEntries);
        break;
      }
      case FormKind::Memo: w = make("EDIT", "", ES_MULTILINE | ES_READONLY | WS_TABSTOP, parent, id); break;
      case FormKind::Tabs: {
        // The pages are siblings lying over the tab control, not its children; WS_CLIPSIBLINGS
        // keeps the strip from painting over them.
        w = tabs_ = make(WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPSIBLINGS, parent, id);
        for (int t = 0; t < kTabCount; ++t) {
          TCITEMA item{};
          item.mask = TCIF_TEXT;
          // The structure's text pointer is not const, but inserting an item only reads the text.
          item.pszText = const_cast<char*>(titles[t]);
          SendMessageA(tabs_, TCM_INSERTITEMA, t, reinterpret_cast<LPARAM>(&item));
          tabOfPage_[t] = t;
        }
        // The pages follow the tabs in the form's order, before OK and Cancel.
        for (int t = 0; t < kTabCount; ++t) {
          // WS_EX_CONTROLPARENT lets Tab navigation enter the page's controls. WS_VISIBLE is left
          // out, so a page stays hidden until it is shown explicitly. The page class must be
          // registered before this point.
          pages_[t] = CreateWindowExA(WS_EX_CONTROLPARENT, kPageClassName, titles[t], WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0,
                                      0, hwnd_, nullptr, instance, nullptr);
          SetWindowPos(pages_[t], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
      }
    }
  }
  // Searches the table by Id and gives null when there is no such entry, so a control dropped from
  // the table leaves its member null without any error here.
  auto window = [&](FormId id) {
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].Id == id) return windows_[i];
    return HWND{};
  };
  textLumora_ = window(kIdTextLumora);
  authorLabel_ = window(kIdAuthor);
  websiteLabel_ = window(kIdWebsite);
  titleLabel_ = window(kIdTitle);
  textWebsite_ = window(kIdTextWebsite);
  captionLabel_ = window(kIdCaptionLabel);
  originalRadio_ = window(kIdOriginal);
  stretchRadio_ = window(kIdStretch);
  normalizeRadio_ = window(kIdNormalize);
  randomizeRadio_ = window(kIdRandomize);
  backcolorCb_ = window(kIdBackcolor);
  intervalEdit_ = window(kIdInterval);
  speedEdit_ = window(kIdSpeed);
  playMusicCheck_ = window(kIdPlayMusic);
  captionCheck_ = window(kIdCaption);
  mouseMoveCheck_ = window(kIdMouseMove);
  mousePressCheck_ = window(kIdMousePress);
  keyboardCheck_ = window(kIdKeyboard);
  showCursorCheck_ = window(kIdShowCursor);
  escKeyCheck_ = window(kIdEscKey);
  memo_ = window(kIdMemo);
  monitorCb_ = window(kIdMonitorLayout);
  rememberCb_ = window(kIdRememberOrder);
  motionCheck_ = window(kIdMotion);
  zoomLabel_ = window(kIdLabelZoom);
  zoomEdit_ = window(kIdZoom);
  fillCheck_ = window(kIdFill);
  metadataCheck_ = window(kIdMetadata);
  clipsInFoldersCheck_ = window(kIdClipsInFolders);
  clipSecondsEdit_ = window(kIdClipSeconds);
  lookCb_ = window(kIdTextEffect);
  datesCb_ = window(kIdDateFormat);
  portraitCb_ = window(kIdPortraitMode);
  partsCb_ = window(kIdCaptionParts);
  photosOnlyCheck_ = window(kIdPhotosOnly);
  excludeEdit_ = window(kIdExcludePictures);
  eachOnceCheck_ = window(kIdEachPhotoOnce);
  SetChecked(originalRadio_, true);  // the design-time states
  SetChecked(normalizeRadio_, true);

  // Owned by the form's window, so the system destroys it along with the form.
  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
  SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 100);  // the dialog's hint delay
}

// The width of a control's text in its font as the system draws it (a mnemonic's '&' not drawn,
// '&&' one '&'); a drop-down's longest entry.
int32_t TDistributeConfigForm::TextWidth(const FormControl& c, HWND w) const {
  std::vector<std::wstring> texts;
  if (c.Kind == FormKind::DropDown) {
    const LRESULT count = SendMessageW(w, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      // The reported length leaves out the closing null, hence one more: a 6-letter entry gets a
      // buffer of 7 and is cut back to the 6 characters copied. An error comes back as -1, is
      // raised to 0 and ends as an empty string.
      std::wstring entry(static_cast<size_t>(std::max<LRESULT>(SendMessageW(w, CB_GETLBTEXTLEN, i, 0), 0)) + 1, L'\0');
      entry.resize(static_cast<size_t>(std::max<LRESULT>(SendMessageW(w, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data())), 0)));
      texts.push_back(entry);
    }
  } else {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    texts.push_back(text);
  }
  // Only these kinds treat '&' as a mnemonic. Labels are created with SS_NOPREFIX and list entries
  // show it as it is, so there it counts towards the width.
  const bool prefix = c.Kind == FormKind::Button || c.Kind == FormKind::Check || c.Kind == FormKind::Group;
  HDC dc = GetDC(w);
  // A new context starts with the system font, so the control's own is selected. ApplyLayout must
  // therefore send the fonts before it measures.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(w, WM_GETFONT, 0, 0)));
  int32_t widest = 0;
  for (const std::wstring& text : texts) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only computes the rectangle and draws nothing. The result is bare text width,
    // without a check box's square or a drop-down's arrow.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
    widest = std::max<int32_t>(widest, r.right - r.left);
  }
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  return widest;
}

// Every control where the layout puts it at the window's scale, in fonts of that scale.
// suggested: where the system would have the form after a change of scale.
void TDistributeConfigForm::ApplyLayout(const RECT* suggested) {
  // Comes first, because every S() below depends on it.
  dpi_ = WindowDpi(hwnd_);
  for (HFONT f : {font_, titleFont_, linkFont_, vendorFont_})
    if (f) DeleteObject(f);
  font_ = MakeFont("MS Sans Serif", -S(11));
  titleFont_ = MakeFont("Comic Sans MS", -S(19));
  linkFont_ = MakeFont("MS Sans Serif", -S(12), true);
  vendorFont_ = MakeFont("MS Sans Serif", -S(12), true);
  const std::vector<FormControl>& table = FormControls();
  for (size_t i = 0; i < table.size(); ++i) {
    const FormId id = table[i].Id;
    // The author line is underlined as a link only when the state says it is one.
    HFONT f = id == kIdTitle ? titleFont_
              : id == kIdTextWebsite ? vendorFont_
              : id == kIdWebsite || (id == kIdAuthor && state_.AuthorIsLink) ? linkFont_
                                                                              : font_;
    // No repaint for each control; the whole window is invalidated at the end.
    SendMessageA(windows_[i], WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
  }
  // The arrows are not in windows_, so the loop above does not reach them.
  for (HWND arrows : {intervalSpin_, speedSpin_, zoomSpin_, clipSecondsSpin_})
    SendMessageA(arrows, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  SendMessageA(tabs_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  // Part -1 is the closed selection field and part 0 the list items, which share one height in a
  // fixed owner-drawn list.
  for (WPARAM part : {WPARAM(-1), WPARAM(0)}) SendMessageA(backcolorCb_, CB_SETITEMHEIGHT, part, S(16));

  // Finds the control's window by the address of its table entry, so the layout must pass on the
  // entry itself; a copy would match nothing and measure 0.
  auto measure = [&](const FormControl& c, uint32_t) {
    for (size_t i = 0; i < table.size(); ++i)
      if (&table[i] == &c) return TextWidth(c, windows_[i]);
    return 0;
  };
  // The tab strip's height follows its font: the pages go where the tab control says.
  layout_ = LayOutForm(dpi_, measure);
  // The first pass is needed for the tab control's size: it must have its font and size before it
  // can tell where its pages go.
  SetWindowPos(tabs_, nullptr, layout_.Tabs.X, layout_.Tabs.Y, layout_.Tabs.W, layout_.Tabs.H, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT display{0, 0, layout_.Tabs.W, layout_.Tabs.H};
  // FALSE turns the control's whole rectangle into the area inside it that is left for a page.
  TabCtrl_AdjustRect(tabs_, FALSE, &display);
  // Turns that area into margins. A strip of 400 by 300 with a display area from (4, 24) to (396,
  // 296) gives 4 left, 24 top, 4 right and 4 bottom, and the second pass uses these.
  const FormInsets insets{display.left, display.top, layout_.Tabs.W - display.right, layout_.Tabs.H - display.bottom};
  layout_ = LayOutForm(dpi_, measure, &insets);

  RECT place{};
  GetWindowRect(hwnd_, &place);
  // Only the left and top edges are used; the size comes from the layout even when the system
  // suggests one.
  if (suggested) place = *suggested;
  SetWindowPos(hwnd_, nullptr, place.left, place.top, layout_.Width, layout_.Height, SWP_NOZORDER | SWP_NOACTIVATE);
  for (HWND page : pages_)
    SetWindowPos(page, nullptr, layout_.Page.X, layout_.Page.Y, layout_.Page.W, layout_.Page.H, SWP_NOZORDER | SWP_NOACTIVATE);
  for (size_t i = 0; i < table.size(); ++i) {
    FormRect r = layout_.Rects[i];
    // Already placed above, between the two layout passes.
    if (table[i].Kind == FormKind::Tabs) continue;
    if (table[i].Kind == FormKind::DropDown) {  // the height of the open list
      const LRESULT entries = SendMessageA(windows_[i], CB_GETCOUNT, 0, 0);
      // A drop-down's window height includes its opened list: at 96 dpi, 5 entries give 22 + 5 *
      // 17 = 107. The colour list allows 18 for each entry.
      r.H = S(22) + S(table[i].Id == kIdBackcolor ? 18 : 17) * static_cast<int32_t>(entries);
    }
    // Into the empty web line's place.
    if (table[i].Id == kIdAuthor && state_.AuthorTop != 48) r.Y = S(state_.AuthorTop);
    SetWindowPos(windows_[i], nullptr, r.X, r.Y, r.W, r.H, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The arrows, as wide as the scale makes them, stand inside their field's right edge again.
  for (auto [edit, arrows] : {std::pair{intervalEdit_, intervalSpin_}, std::pair{speedEdit_, speedSpin_},
                              std::pair{zoomEdit_, zoomSpin_}, std::pair{clipSecondsEdit_, clipSecondsSpin_}}) {
    // Must follow the loop above, which has just given the fields their full width again.
    SetWindowPos(arrows, nullptr, 0, 0, S(16), S(20), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Setting the buddy again makes UDS_ALIGNRIGHT narrow the field and put the arrows at its
    // right edge.
    SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
  }
  // Last, since it needs the final width and height in layout_.
  MakeSkin();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

}  // namespace lumora
