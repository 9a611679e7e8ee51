// The settings dialog's window: controls where the form puts them, bound to the model.
#include "platform/win32/ConfigDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/Gdi.h"
#include "platform/win32/MessageBoundary.h"
#include "platform/win32/SaverText.h"

namespace lumora {

namespace {

constexpr const char* kClassName = "LumoraConfigForm";
static_assert(kIdOk == IDOK, "Enter is OK");

constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr COLORREF kLinkBlue = RGB(55, 55, 255);

// The window procedures are static and get no object, so they reach the form through this. Show
// sets it and the destructor clears it.
TDistributeConfigForm* g_form = nullptr;  // the one dialog of the process

// The buffer has one place more than the length because Windows writes a terminator, which is then
// cut off: "12" needs 3 places and ends with 2.
std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

}  // namespace

// The window goes first, while the fonts and brushes its controls use still exist. g_form is
// cleared last, because DestroyWindow still sends messages through it. A dialog the user has
// closed has a null hwnd_ by now.
TDistributeConfigForm::~TDistributeConfigForm() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(titleFont_), static_cast<HGDIOBJ>(linkFont_),
                    static_cast<HGDIOBJ>(vendorFont_), static_cast<HGDIOBJ>(skin_), static_cast<HGDIOBJ>(faceBrush_),
                    static_cast<HGDIOBJ>(skinBrush_)})
    if (o) DeleteObject(o);
  g_form = nullptr;
}

// Registers the classes, makes the window and its controls, fills them and shows the result. It
// does not wait for the user: the caller runs the message loop, which WM_DESTROY ends. False means
// that the window could not be made.
bool TDistributeConfigForm::Show() {
  g_form = this;
  // The tab strip, spin and tooltip classes must be registered before CreateControls can make such
  // controls.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  faceBrush_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  WNDCLASSA wc{};
  wc.lpfnWndProc = Procedure;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  // The same structure serves for the second class, the tab pages, which differ in procedure,
  // background and icon.
  wc.lpfnWndProc = PageProcedure;
  wc.hbrBackground = faceBrush_;
  wc.hIcon = nullptr;
  wc.lpszClassName = kPageClassName;
  RegisterClassA(&wc);

  // Centred on the main monitor at its scale; the layout gives the size.
  const uint32_t dpi = WindowDpi(nullptr);
  const int w = ScaleToDpi(kFormWidth96, dpi), h = ScaleToDpi(kFormHeight96, dpi);
  // hwnd_ is still null until this returns, so Procedure gives the messages sent during creation
  // to Windows' default handling. On a screen 1920 wide, a form of 500 would start at 710.
  hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, kClassName, "Image Saver Setting",
                          WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                          (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, nullptr, nullptr, instance, nullptr);
  if (!hwnd_) return false;
  // The window's own scale replaces the one asked for before there was a window.
  dpi_ = WindowDpi(hwnd_);
  CreateControls();
  FormShow();
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  return true;
}

// TTF_SUBCLASS lets the tooltip watch the control's mouse messages by itself, and TTF_IDISHWND
// says that uId is a window handle.
void TDistributeConfigForm::AddHint(HWND control, const std::string& text) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text.c_str());
  // Deleting first makes a second call for the same control replace its hint; for a control
  // without one the deletion does nothing.
  SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool TDistributeConfigForm::Checked(HWND button) const {
  return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TDistributeConfigForm::SetChecked(HWND button, bool on) {
  SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Turns the settings into state_ and copies that into the controls. The two click handlers called
// on the way read check boxes back into state_, so they may run only after those boxes are set.
void TDistributeConfigForm::FormShow() {
  // Missing or unreadable: an empty memo.
  std::optional<std::string> readme;
  if (!data_.Location.BuilderFolder.empty()) readme = files_.ReadFile(data_.Location.BuilderFolder + "readme.txt");
  if (!readme) readme = files_.ReadFile(data_.Location.ExeFolder + "readme.txt");  // one beside the show's saver
  state_ = ShowConfig(data_.Settings, readme, data_.Location.ExeFolder);
  // The state as opened is kept: OK hands it to StoreConfig beside the edited one, and takes
  // values from it for lists with no row selected.
  opened_ = state_;

  SetWindowTextW(authorLabel_, win32::WideText(state_.AuthorText).c_str());
  SetWindowTextA(websiteLabel_, state_.WebsiteText.c_str());
  // The show's own texts may hold what the code page lacks (a name given in UTF-8).
  SetWindowTextW(titleLabel_, win32::WideText(state_.Title).c_str());
  SetWindowTextW(memo_, win32::WideText(state_.Readme).c_str());
  SetChecked(stretchRadio_, state_.Stretch);
  SetChecked(originalRadio_, !state_.Stretch);
  SetChecked(randomizeRadio_, state_.Randomize);
  SetChecked(normalizeRadio_, !state_.Randomize);
  colourIndex_ = static_cast<int>(ColourEntry(state_.BackColour));
  // The custom colour is taken over only when the background is none of the named ones.
  if (colourIndex_ == static_cast<int>(kCustomColourIndex)) customColour_ = state_.BackColour;
  SendMessageA(backcolorCb_, CB_SETCURSEL, colourIndex_, 0);
  SendMessageA(intervalSpin_, UDM_SETPOS32, 0, state_.Interval);
  SendMessageA(speedSpin_, UDM_SETPOS32, 0, state_.Speed);
  ShowWindow(playMusicCheck_, state_.PlayMusicVisible ? SW_SHOW : SW_HIDE);
  ShowWindow(captionCheck_, state_.CaptionVisible ? SW_SHOW : SW_HIDE);
  SetChecked(playMusicCheck_, state_.PlayMusic);
  SetChecked(captionCheck_, state_.ShowCaption);
  SetChecked(mouseMoveCheck_, state_.MouseMove);
  SetChecked(mousePressCheck_, state_.MousePress);
  SetChecked(keyboardCheck_, state_.Keyboard);
  SetChecked(showCursorCheck_, state_.ShowCursor);
  SetChecked(escKeyCheck_, state_.EscKey);
  // Run as if clicked, so that the event boxes start out enabled or greyed to suit the loaded
  // settings.
  ShowCursorCheckClick();
  SendMessageA(monitorCb_, CB_SETCURSEL, state_.MonitorLayout, 0);
  SendMessageA(rememberCb_, CB_SETCURSEL, state_.RememberOrder, 0);
  SetChecked(metadataCheck_, state_.CaptionFromMetadata);
  SetChecked(motionCheck_, state_.Motion);
  SendMessageA(zoomSpin_, UDM_SETPOS32, 0, state_.MotionZoom);
  SetChecked(fillCheck_, state_.MotionFill);
  MotionCheckClick();
  SetChecked(clipsInFoldersCheck_, state_.ClipsInFolders);
  SendMessageA(clipSecondsSpin_, UDM_SETPOS32, 0, state_.ClipSeconds);
  SendMessageA(lookCb_, CB_SETCURSEL, state_.TextEffect, 0);
  SendMessageA(datesCb_, CB_SETCURSEL, state_.DateFormat, 0);
  SendMessageA(portraitCb_, CB_SETCURSEL, state_.PortraitMode, 0);
  SendMessageA(partsCb_, CB_SETCURSEL, state_.CaptionParts, 0);
  SetChecked(photosOnlyCheck_, state_.PhotosOnly);
  SetWindowTextA(excludeEdit_, state_.ExcludePictures.c_str());
  SetChecked(eachOnceCheck_, state_.EachPhotoOnce);
  ShowWindow(textWebsite_, state_.PoweredByVisible ? SW_SHOW : SW_HIDE);
  ShowWindow(textLumora_, state_.PoweredByVisible ? SW_SHOW : SW_HIDE);
  ShowWindow(captionLabel_, state_.CaptionLabelVisible ? SW_SHOW : SW_HIDE);

  // Hidden tabs leave the strip; the pages keep their own indexes.
  for (int i = kTabCount - 1; i >= 0; --i) {
    // Going from the last page to the first, each deletion moves only tabs already dealt with. If
    // pages 0 to 3 stand at 0, 1, 2, 3 and page 1 is hidden, the positions become 0, -1, 1, 2.
    if (state_.TabVisible[i]) continue;
    SendMessageA(tabs_, TCM_DELETEITEM, tabOfPage_[i], 0);
    tabOfPage_[i] = -1;
    // Only positions above 0 move down, which leaves the -1 of hidden pages alone.
    for (int j = i + 1; j < kTabCount; ++j)
      if (tabOfPage_[j] > 0) --tabOfPage_[j];
  }
  // A negative ActiveTab means that no page is shown: the strip goes, and SelectPage hides every
  // page.
  if (state_.ActiveTab < 0) ShowWindow(tabs_, SW_HIDE);
  SelectPage(state_.ActiveTab);

  AddHint(websiteLabel_, state_.WebsiteHint);
  AddHint(textWebsite_, kVendorLinkAddress);
  if (state_.AuthorIsLink) {
    // A static control reports clicks only with SS_NOTIFY, so an author text that is no link stays
    // without it.
    SetWindowLongA(authorLabel_, GWL_STYLE, GetWindowLongA(authorLabel_, GWL_STYLE) | SS_NOTIFY);
    AddHint(authorLabel_, state_.AuthorHint);
  }
  // At any other top the website label is hidden and the author label is raised above its
  // neighbours; this call changes only the stacking, not the place or size.
  if (state_.AuthorTop != 48) {
    ShowWindow(websiteLabel_, SW_HIDE);
    SetWindowPos(authorLabel_, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  }
  ApplyLayout(nullptr);  // every text known: each control fitted to its text
}

// Takes a page index, not a position in the strip; the two differ once tabs are hidden. A negative
// index hides every page. Setting the selection by message sends no TCN_SELCHANGE, so this does
// not call itself again.
void TDistributeConfigForm::SelectPage(int tab) {
  for (int i = 0; i < kTabCount; ++i) ShowWindow(pages_[i], i == tab ? SW_SHOW : SW_HIDE);
  if (tab >= 0 && tabOfPage_[tab] >= 0) SendMessageA(tabs_, TCM_SETCURSEL, tabOfPage_[tab], 0);
}

// Reads the two boxes the rule depends on, lets ApplyEnablingRule work out EventBoxesEnabled, and
// applies it to the three event boxes. Their check marks are not changed here.
void TDistributeConfigForm::ShowCursorCheckClick() {
  state_.ShowCursor = Checked(showCursorCheck_);
  state_.EscKey = Checked(escKeyCheck_);
  ApplyEnablingRule(state_);
  for (HWND box : {mouseMoveCheck_, mousePressCheck_, keyboardCheck_}) EnableWindow(box, state_.EventBoxesEnabled);
}

// The same pattern for motion: the zoom controls and the fill box follow MotionBoxesEnabled.
void TDistributeConfigForm::MotionCheckClick() {
  state_.Motion = Checked(motionCheck_);
  ApplyEnablingRule(state_);
  for (HWND control : {zoomLabel_, zoomEdit_, zoomSpin_, fillCheck_}) EnableWindow(control, state_.MotionBoxesEnabled);
}

// Reads the controls into state_, has StoreConfig put the result into the settings, saves if there
// is a data file, and closes. Nothing is stored before this, so the other ways of closing leave
// the settings alone.
void TDistributeConfigForm::_BtnOKClick() {
  state_.MouseMove = Checked(mouseMoveCheck_);
  state_.MousePress = Checked(mousePressCheck_);
  state_.Keyboard = Checked(keyboardCheck_);
  state_.ShowCursor = Checked(showCursorCheck_);
  state_.EscKey = Checked(escKeyCheck_);
  const int sel = static_cast<int>(SendMessageA(backcolorCb_, CB_GETCURSEL, 0, 0));
  // Rows 0 to 15 are the named colours; row 16 stands for customColour_.
  state_.BackColour = sel >= 0 && sel < 16 ? kNamedColours[static_cast<size_t>(sel)].Colour : customColour_;
  state_.Interval = kIntervalRange.Read(WindowText(intervalEdit_));  // as typed: Enter leaves no time to clamp
  state_.Stretch = Checked(stretchRadio_);
  state_.Randomize = Checked(randomizeRadio_);
  state_.Speed = kSpeedRange.Read(WindowText(speedEdit_));
  state_.PlayMusic = Checked(playMusicCheck_);
  state_.ShowCaption = Checked(captionCheck_);
  // Gives the selected row, or the value from opening when none is selected. That happens when a
  // stored value lies beyond the list's rows, since CB_SETCURSEL then clears the selection; OK
  // thus keeps such a value.
  auto entry = [](HWND box, int32_t none) {
    const LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? none : static_cast<int32_t>(sel);
  };
  state_.MonitorLayout = entry(monitorCb_, opened_.MonitorLayout);
  state_.RememberOrder = entry(rememberCb_, opened_.RememberOrder);
  state_.CaptionFromMetadata = Checked(metadataCheck_);
  state_.Motion = Checked(motionCheck_);
  // Clamped here because Enter leaves the focus in the edit, so ClampSpin may not have seen the
  // last number typed.
  state_.MotionZoom = kMotionZoomRange.Clamp(kMotionZoomRange.Read(WindowText(zoomEdit_)));
  state_.MotionFill = Checked(fillCheck_);
  state_.ClipsInFolders = Checked(clipsInFoldersCheck_);
  state_.ClipSeconds = kClipSecondsRange.Clamp(kClipSecondsRange.Read(WindowText(clipSecondsEdit_)));
  state_.TextEffect = entry(lookCb_, opened_.TextEffect);
  state_.DateFormat = entry(datesCb_, opened_.DateFormat);
  state_.PortraitMode = entry(portraitCb_, opened_.PortraitMode);
  state_.CaptionParts = entry(partsCb_, opened_.CaptionParts);
  state_.PhotosOnly = Checked(photosOnlyCheck_);
  state_.ExcludePictures = WindowText(excludeEdit_);
  state_.EachPhotoOnce = Checked(eachOnceCheck_);
  // StoreConfig gets both states and returns the keys that SaveSettings is then given, so it has
  // to come first.
  const std::vector<const SettingKey*> own = StoreConfig(opened_, state_, data_.Settings);
  // A failed save leaves the file as it was; the dialog closes all the same.
  if (data_.DataFile) SaveSettings(data_.Settings, *data_.DataFile, own);
  // WM_DESTROY runs inside this call and sets hwnd_ to null, so no control may be read after it.
  DestroyWindow(hwnd_);
}

void TDistributeConfigForm::Button1Click() { DestroyWindow(hwnd_); }

// The label clicked picks the address. LinkToOpen has the last word: when it gives nothing,
// nothing is opened.
void TDistributeConfigForm::_TextWebsiteClick(HWND label) {
  std::string target = label == textWebsite_ ? kVendorLinkAddress
                       : label == authorLabel_ ? state_.AuthorHint
                                               : state_.WebsiteHint;
  if (const std::optional<std::string> link = LinkToOpen(target))
    ShellExecuteA(nullptr, nullptr, link->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// Runs when an edit loses the focus. The text is rewritten only when it differs from the clamped
// number; in a range ending at 60, a typed 90 becomes 60.
void TDistributeConfigForm::ClampSpin(HWND edit) {
  const SpinRange& range = SpinRangeOf(GetDlgCtrlID(edit));
  const std::string text = WindowText(edit);
  const std::string clamped = std::to_string(range.Clamp(range.Read(text)));
  if (clamped != text) SetWindowTextA(edit, clamped.c_str());
}

void TDistributeConfigForm::OnColourChosen() {
  const int sel = static_cast<int>(SendMessageA(backcolorCb_, CB_GETCURSEL, 0, 0));
  // Row 16 is the custom entry and opens the colour dialog. Any other row is just noted in
  // colourIndex_, the row to return to if that dialog is cancelled later.
  if (sel != 16) {
    colourIndex_ = sel;
    return;
  }
  // Static, because the colour dialog writes the user's own sixteen squares here, and they should
  // still be there when it is opened again.
  static COLORREF custom[16] = {};
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = hwnd_;
  // colourIndex_ still holds the row from before this choice, so the dialog starts at the colour
  // in use until now.
  choose.rgbResult = colourIndex_ < 16 ? kNamedColours[static_cast<size_t>(colourIndex_)].Colour : customColour_;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) {
    // Cancelled: the list goes back to its earlier row. Selecting by message sends no
    // CBN_SELCHANGE, so this method is not entered again.
    SendMessageA(backcolorCb_, CB_SETCURSEL, colourIndex_, 0);
    return;
  }
  // A picked colour that equals a named one selects that name's row instead of the custom one.
  const std::optional<size_t> named = NamedColourIndex(choose.rgbResult);
  colourIndex_ = named ? static_cast<int>(*named) : 16;
  customColour_ = choose.rgbResult;
  SendMessageA(backcolorCb_, CB_SETCURSEL, colourIndex_, 0);
}

// Paints one row of the colour list: background, a framed swatch, then the name. It serves the
// closed box as well as the dropped list.
void TDistributeConfigForm::OnDrawColourItem(const DRAWITEMSTRUCT& item) {
  // Windows passes -1 for a list without a row to draw; it must not be used as an index.
  if (item.itemID == static_cast<UINT>(-1)) return;
  HDC dc = item.hDC;
  const bool selected = item.itemState & ODS_SELECTED;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF colour = item.itemID < 16 ? kNamedColours[item.itemID].Colour : customColour_;
  RECT box{item.rcItem.left + S(2), item.rcItem.top + S(2), item.rcItem.left + S(14), item.rcItem.bottom - S(2)};
  // This brush is made for the row and deleted at once. The system and stock brushes used beside
  // it belong to Windows and are left alone.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT text = item.rcItem;
  text.left += S(17);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const char* name = item.itemID < 16 ? kNamedColours[item.itemID].Name : kCustomColourEntry;
  DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The one test for both the hand pointer and the clicks, so the two cannot disagree about what is
// a link.
bool TDistributeConfigForm::IsLink(HWND control) const {
  return control == websiteLabel_ || control == textWebsite_ || (control == authorLabel_ && state_.AuthorIsLink);
}

// Returns brushes the form owns; Windows does not delete them, so the same ones serve each
// repaint.
LRESULT TDistributeConfigForm::OnCtlColor(HDC dc, HWND control) {
  // Controls on a tab page have the page as parent, not the dialog, and get the plain button
  // colour.
  if (GetParent(control) != hwnd_) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(faceBrush_);
  }
  // Labels on the frame picture let it show through: their background is the picture
  // itself, aligned to where they stand.
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
  // Shifts the brush back by the label's place in the window: for a label at (30, 40) the origin
  // is (-30, -40), so its first pixel shows the picture's pixel at (30, 40).
  SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
  SetBkMode(dc, TRANSPARENT);
  COLORREF text = RGB(0, 0, 0);
  if (control == textLumora_ || control == textWebsite_) text = kGreyText;
  if (control == websiteLabel_ || (control == authorLabel_ && state_.AuthorIsLink)) text = kLinkBlue;
  SetTextColor(dc, text);
  return reinterpret_cast<LRESULT>(skinBrush_);
}

// Serves the dialog's own controls and those on the pages, which PageProcedure passes on. The low
// word of w is the control, the high word what happened to it.
LRESULT TDistributeConfigForm::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  HWND control = reinterpret_cast<HWND>(l);
  switch (id) {
    case kIdOk: _BtnOKClick(); return 0;
    case kIdCancel: Button1Click(); return 0;
    // IsDialogMessage turns Escape into IDCANCEL. The Cancel button has an id of its own, so the
    // key can be ignored without disabling the button.
    case IDCANCEL: return 0;  // Escape: nothing
    case kIdMouseMove: case kIdMousePress: case kIdKeyboard: case kIdShowCursor: case kIdEscKey:
      if (code == BN_CLICKED) ShowCursorCheckClick();
      return 0;
    case kIdInterval: case kIdSpeed: case kIdZoom: case kIdClipSeconds:
      // Clamping waits until the focus leaves: doing it at each key would change numbers while
      // they are being typed.
      if (code == EN_KILLFOCUS) ClampSpin(control);
      return 0;
    case kIdMotion:
      if (code == BN_CLICKED) MotionCheckClick();
      return 0;
    case kIdBackcolor:
      if (code == CBN_SELCHANGE) OnColourChosen();
      return 0;
    case kIdWebsite: case kIdTextWebsite: case kIdAuthor:
      if (code == STN_CLICKED && IsLink(control)) _TextWebsiteClick(control);
      return 0;
    default: return 0;
  }
}

// Handles messages of the dialog and those forwarded by its pages, so hwnd_ is the dialog even
// when a page received the message. What is not answered here goes to Windows' default handling.
LRESULT TDistributeConfigForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, skin_);
      BitBlt(dc, 0, 0, layout_.Width, layout_.Height, mem, 0, 0, SRCCOPY);
      // The old bitmap goes back first, so that skin_ is no longer held by a device context when
      // it is used or deleted later.
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    // Says that the background is done, as WM_PAINT covers it with the picture; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: return OnCommand(w, l);
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(l);
      if (n->hwndFrom == tabs_ && n->code == TCN_SELCHANGE) {
        // The strip reports a position, which is looked up in tabOfPage_ to find the page, since
        // hidden tabs shift the positions.
        const int strip = static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0));
        for (int i = 0; i < kTabCount; ++i)
          if (tabOfPage_[i] == strip) SelectPage(i);
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC: return OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = S(16); return TRUE;
    // Windows sends along the rectangle it suggests for the new scale; the first layout in
    // FormShow has none.
    case WM_DPICHANGED: ApplyLayout(reinterpret_cast<const RECT*>(l)); return 0;
    case WM_DRAWITEM: OnDrawColourItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l)); return TRUE;
    case WM_SETCURSOR:
      if (IsLink(reinterpret_cast<HWND>(w))) {
        SetCursor(LoadCursor(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case DM_GETDEFID: return MAKELRESULT(kIdOk, DC_HASDEFID);  // Enter is OK
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      // The frame picture drags the window; the same point stays under the pointer.
      dragging_ = true;
      // The coordinates are signed 16-bit values: left of or above the window they are negative,
      // and 0xFFFB must be read as -5.
      dragStart_ = {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      // With the capture, moves keep arriving when the pointer runs ahead of the window.
      SetCapture(hwnd_);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        // The point is relative to the window, which moves along. Pressed at (10, 10) and moved to
        // (14, 10), the window goes 4 to the right and the pointer is at (10, 10) in it again, so
        // dragStart_ stays valid for the whole drag.
        const int dx = static_cast<short>(LOWORD(l)) - dragStart_.x, dy = static_cast<short>(HIWORD(l)) - dragStart_.y;
        SetWindowPos(hwnd_, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_CAPTURECHANGED:
      // ReleaseCapture itself sends WM_CAPTURECHANGED, which arrives here again; the test keeps
      // that from releasing twice. A capture lost in another way ends the drag too.
      if (dragging_ && message != WM_CAPTURECHANGED) ReleaseCapture();
      dragging_ = false;
      return 0;
    case WM_CLOSE: Button1Click(); return 0;  // Alt+F4 and the task bar: as Cancel
    case WM_DESTROY:
      // Cleared at once, so that the procedures, PreTranslate and the destructor no longer use a
      // window that is going away.
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, w, l);
}

LRESULT CALLBACK TDistributeConfigForm::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  // Takes only messages for the form's own window, and only from the time CreateWindowExA has
  // returned until WM_DESTROY.
  if (!g_form || !g_form->hwnd_ || g_form->hwnd_ != hwnd) return DefWindowProcA(hwnd, message, w, l);
  return win32::AtMessageBoundary(hwnd, message, [&] { return g_form->OnMessage(message, w, l); });
}

// The pages hand what their controls report to the dialog.
LRESULT CALLBACK TDistributeConfigForm::PageProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND: case WM_NOTIFY: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_MEASUREITEM:
    case WM_DRAWITEM:
      // The pages exist as children of the dialog, and while it is being destroyed hwnd_ is
      // already null; their messages then get the default handling.
      if (g_form && g_form->hwnd_) {
        return win32::AtMessageBoundary(hwnd, message, [&]() -> LRESULT {
          // OnMessage has no case for button colours, so they go straight to OnCtlColor; the rest
          // takes the dialog's usual path.
          if (message == WM_CTLCOLORBTN) return g_form->OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
          return g_form->OnMessage(message, w, l);
        });
      }
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

// To be called by the message loop before it dispatches. True means that the message was dealt
// with, such as Tab, Enter or Escape, and must not be dispatched again; once the dialog is closed
// it returns false.
bool TDistributeConfigForm::PreTranslate(MSG& msg) { return hwnd_ && IsDialogMessageA(hwnd_, &msg); }

}  // namespace lumora
