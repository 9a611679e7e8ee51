// The settings dialog's window: controls where the form puts them, bound to the model.
#include "platform/win32/ConfigDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "platform/win32/MessageBoundary.h"
#include "platform/win32/SaverText.h"

namespace lumora {

namespace {

constexpr const char* kClassName = "LumoraConfigForm";
constexpr const char* kPageClassName = "LumoraConfigPage";
constexpr int kClientW = 442, kClientH = 342;

// Control ids. Cancel is deliberately not IDCANCEL: Escape must do nothing.
enum : int {
  kIdOk = IDOK,
  kIdCancel = 1002,
  kIdTabs = 1010,
  kIdOriginal = 1101, kIdStretch, kIdNormalize, kIdRandomize, kIdBackcolor, kIdInterval, kIdIntervalSpin,
  kIdSpeed, kIdSpeedSpin, kIdPlayMusic, kIdCaption,
  kIdMouseMove = 1201, kIdMousePress, kIdKeyboard, kIdShowCursor, kIdEscKey,
  kIdMemo = 1301,
  kIdMonitorLayout = 1501, kIdRememberOrder, kIdMetadata, kIdMotion, kIdZoom, kIdZoomSpin, kIdFill,
  kIdTextLumora = 1401, kIdAuthor, kIdWebsite, kIdTitle, kIdTextWebsite, kIdCaptionLabel,
};

constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kTitleBar = RGB(150, 148, 142);
constexpr COLORREF kLeftStrip = RGB(184, 180, 172);
constexpr COLORREF kOutline = RGB(64, 64, 64);
constexpr COLORREF kGreyText = RGB(128, 128, 128);
constexpr COLORREF kLinkBlue = RGB(55, 55, 255);

TDistributeConfigForm* g_form = nullptr;  // the one dialog of the process

HFONT MakeFont(const char* face, int height, bool underline = false) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

// Labels without a fixed size take the size of their text, as the form's labels do.
void FitLabelToText(HWND label) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(label)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(label, text.data(), static_cast<int>(text.size()))));
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}


}  // namespace

TDistributeConfigForm::~TDistributeConfigForm() {
  if (hwnd_) DestroyWindow(hwnd_);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(titleFont_), static_cast<HGDIOBJ>(linkFont_),
                    static_cast<HGDIOBJ>(vendorFont_), static_cast<HGDIOBJ>(skin_), static_cast<HGDIOBJ>(faceBrush_),
                    static_cast<HGDIOBJ>(skinBrush_)})
    if (o) DeleteObject(o);
  g_form = nullptr;
}

bool TDistributeConfigForm::Show() {
  g_form = this;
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
  wc.lpfnWndProc = PageProcedure;
  wc.hbrBackground = faceBrush_;
  wc.hIcon = nullptr;
  wc.lpszClassName = kPageClassName;
  RegisterClassA(&wc);

  const int x = (GetSystemMetrics(SM_CXSCREEN) - kClientW) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - kClientH) / 2;
  hwnd_ = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, kClassName, "Image Saver Setting",
                          WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, x, y, kClientW, kClientH, nullptr,
                          nullptr, instance, nullptr);
  if (!hwnd_) return false;
  MakeSkin();
  skinBrush_ = CreatePatternBrush(skin_);
  CreateControls();
  FormShow();
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  return true;
}

// The frame picture: a light face, a darker title bar with a window-menu glyph, a darker
// strip down the left, a thin dark outline; and the hatched banner behind the title lines.
void TDistributeConfigForm::MakeSkin() {
  HDC screen = GetDC(hwnd_);
  HDC dc = CreateCompatibleDC(screen);
  skin_ = CreateCompatibleBitmap(screen, kClientW, kClientH);
  ReleaseDC(hwnd_, screen);
  HGDIOBJ old = SelectObject(dc, skin_);
  auto fill = [&](int l, int t, int r, int b, COLORREF c) {
    RECT rect{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
  };
  fill(0, 0, kClientW, kClientH, kFace);
  fill(0, 0, kClientW, 28, kTitleBar);
  fill(0, 28, 20, kClientH, kLeftStrip);
  fill(8, 6, 30, 22, kOutline);  // the window-menu glyph: a small framed window
  fill(10, 8, 28, 20, kFace);
  fill(10, 8, 28, 11, kLeftStrip);
  HPEN outline = CreatePen(PS_SOLID, 1, kOutline);
  HGDIOBJ oldPen = SelectObject(dc, outline);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, kClientW, kClientH);
  // Shape1: black outline, vertical hatch.
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
  SelectObject(dc, black);
  SelectObject(dc, hatch);
  SetBkColor(dc, kFace);
  Rectangle(dc, 30, 33, 30 + 396, 33 + 51);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(black);
  DeleteObject(hatch);
  DeleteObject(outline);
  SelectObject(dc, old);
  DeleteDC(dc);
}

void TDistributeConfigForm::CreateControls() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  font_ = MakeFont("MS Sans Serif", -11);
  titleFont_ = MakeFont("Comic Sans MS", -19);
  linkFont_ = MakeFont("MS Sans Serif", -12, true);
  vendorFont_ = MakeFont("MS Sans Serif", -12, true);
  auto make = [&](const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent, int id,
                  HFONT font = nullptr) {
    HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : font_), FALSE);
    return c;
  };
  const DWORD label = SS_LEFT | SS_NOPREFIX;
  textLumora_ = make("STATIC", "- Powered by", label, 33, 308, 62, 13, hwnd_, kIdTextLumora);
  authorLabel_ = make("STATIC", "", SS_RIGHT | SS_NOPREFIX, 272, 48, 144, 13, hwnd_, kIdAuthor);
  websiteLabel_ = make("STATIC", "", SS_RIGHT | SS_NOPREFIX | SS_NOTIFY, 140, 63, 276, 13, hwnd_, kIdWebsite, linkFont_);
  titleLabel_ = make("STATIC", "", label, 40, 36, 228, 26, hwnd_, kIdTitle, titleFont_);
  textWebsite_ = make("STATIC", kVendorLinkText, label | SS_NOTIFY, 98, 308, 75, 13, hwnd_, kIdTextWebsite, vendorFont_);
  captionLabel_ = make("STATIC", "Lumora Image Screensaver Properties", label, 44, 8, 173, 13, hwnd_, kIdCaptionLabel);

  tabs_ = make(WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPSIBLINGS, 29, 95, 397, 201, hwnd_, kIdTabs);
  RECT display{0, 0, 397, 201};
  const char* titles[kTabCount] = {"Options", "Exit Conditions", "Readme", "More Options"};
  for (int i = 0; i < kTabCount; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(titles[i]);
    SendMessageA(tabs_, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    tabOfPage_[i] = i;
  }
  TabCtrl_AdjustRect(tabs_, FALSE, &display);
  for (int i = 0; i < kTabCount; ++i) {
    pages_[i] = CreateWindowExA(WS_EX_CONTROLPARENT, kPageClassName, titles[i], WS_CHILD | WS_CLIPSIBLINGS,
                                29 + display.left, 95 + display.top, display.right - display.left,
                                display.bottom - display.top, hwnd_, nullptr, instance, nullptr);
    SetWindowPos(pages_[i], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
  make("BUTTON", "&OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 265, 305, 73, 25, hwnd_, kIdOk);
  make("BUTTON", "&Cancel", WS_TABSTOP | BS_PUSHBUTTON, 349, 305, 73, 25, hwnd_, kIdCancel);

  // "Options": group boxes hold their controls at offsets from their own corner.
  HWND p = pages_[kTabOptions];
  auto group = [&](const char* text, int x, int y, int w, int h) {
    make("BUTTON", text, BS_GROUPBOX | WS_GROUP, x, y, w, h, p, 0);
    return POINT{x, y};
  };
  POINT g = group("Image Size", 212, 15, 167, 50);
  originalRadio_ = make("BUTTON", "Original Size", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, g.x + 8, g.y + 24, 81, 17, p, kIdOriginal);
  stretchRadio_ = make("BUTTON", "Stretch", BS_AUTORADIOBUTTON, g.x + 92, g.y + 24, 65, 17, p, kIdStretch);
  g = group("Transition Setting", 10, 15, 191, 102);
  FitLabelToText(make("STATIC", "Background Color: ", label, g.x + 10, g.y + 23, 100, 13, p, 0));
  FitLabelToText(make("STATIC", "Image Interval (secs):", label, g.x + 10, g.y + 50, 110, 13, p, 0));
  FitLabelToText(make("STATIC", "Effect Speed:", label, g.x + 10, g.y + 75, 100, 13, p, 0));
  backcolorCb_ = make("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                      g.x + 112, g.y + 19, 69, 22 + 18 * 17, p, kIdBackcolor);
  for (const NamedColour& c : kNamedColours) SendMessageA(backcolorCb_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.Name));
  SendMessageA(backcolorCb_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kCustomColourEntry));
  auto dropDown = [&](int x, int y, int w, int id, const auto& entries) {
    HWND box = make("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, x, y, w,
                    22 + 17 * static_cast<int>(entries.size()), p, id);
    for (const char* entry : entries) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    return box;
  };
  auto spin = [&](int x, int y, int id, const SpinRange& range, HWND& edit, HWND& arrows) {
    edit = make("EDIT", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, x, y, 57, 20, p, id);
    SetWindowLongA(edit, GWL_EXSTYLE, GetWindowLongA(edit, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    arrows = make(UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0, p, id + 1);
    SendMessageA(arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageA(arrows, UDM_SETRANGE32, range.Min, range.Max);
  };
  spin(g.x + 124, g.y + 46, kIdInterval, kIntervalRange, intervalEdit_, intervalSpin_);
  spin(g.x + 124, g.y + 72, kIdSpeed, kSpeedRange, speedEdit_, speedSpin_);
  g = group("Image Sequence", 212, 71, 167, 46);
  normalizeRadio_ = make("BUTTON", "Normalize", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, g.x + 8, g.y + 20, 93, 17, p, kIdNormalize);
  randomizeRadio_ = make("BUTTON", "Shuffle", BS_AUTORADIOBUTTON, g.x + 92, g.y + 20, 65, 17, p, kIdRandomize);
  playMusicCheck_ = make("BUTTON", "Play background music", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 20, 126, 141, 17, p, kIdPlayMusic);
  captionCheck_ = make("BUTTON", "Show Image Caption", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 20, 146, 141, 17, p, kIdCaption);
  SetChecked(originalRadio_, true);  // the design-time states
  SetChecked(normalizeRadio_, true);

  // "Exit Conditions".
  p = pages_[kTabExit];
  g = group("Saver Exit Conditions", 18, 11, 255, 96);
  mouseMoveCheck_ = make("BUTTON", "Mouse Move Event", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, g.x + 20, g.y + 21, 181, 17, p, kIdMouseMove);
  mousePressCheck_ = make("BUTTON", "Mouse Button Press", BS_AUTOCHECKBOX | WS_TABSTOP, g.x + 20, g.y + 45, 173, 17, p, kIdMousePress);
  keyboardCheck_ = make("BUTTON", "Keyboard Button Press", BS_AUTOCHECKBOX | WS_TABSTOP, g.x + 20, g.y + 69, 173, 17, p, kIdKeyboard);
  showCursorCheck_ = make("BUTTON", "Show mouse cursor && Ignore mouse events", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 30, 115, 257, 17, p, kIdShowCursor);
  escKeyCheck_ = make("BUTTON", "Exit only when press ESC key ", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 30, 136, 257, 17, p, kIdEscKey);

  // "Readme": a read-only memo over the whole page, wrapping words, no scroll bars.
  p = pages_[kTabReadme];
  RECT page{};
  GetClientRect(p, &page);
  memo_ = make("EDIT", "", ES_MULTILINE | ES_READONLY | WS_TABSTOP, 0, 0, page.right, page.bottom, p, kIdMemo);

  // "More Options": the keys of our own, laid out as "Options" is.
  p = pages_[kTabMore];
  g = group("Several Monitors", 10, 15, 191, 46);
  monitorCb_ = dropDown(g.x + 10, g.y + 16, 171, kIdMonitorLayout, kMonitorLayoutEntries);
  g = group("At the Next Start", 10, 71, 191, 46);
  rememberCb_ = dropDown(g.x + 10, g.y + 16, 171, kIdRememberOrder, kRememberOrderEntries);
  g = group("Moving Pictures", 212, 15, 167, 102);
  motionCheck_ = make("BUTTON", "Pan and zoom", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, g.x + 8, g.y + 20, 150, 17, p, kIdMotion);
  zoomLabel_ = make("STATIC", "Zoom (%):", label, g.x + 8, g.y + 50, 80, 13, p, 0);
  FitLabelToText(zoomLabel_);
  spin(g.x + 92, g.y + 46, kIdZoom, kMotionZoomRange, zoomEdit_, zoomSpin_);
  fillCheck_ = make("BUTTON", "Fill the screen", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, g.x + 8, g.y + 76, 150, 17, p, kIdFill);
  metadataCheck_ = make("BUTTON", "Caption pictures from their own details", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                        20, 126, 300, 17, p, kIdMetadata);

  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, instance, nullptr);
  SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 100);  // the dialog's hint delay
}

void TDistributeConfigForm::AddHint(HWND control, const std::string& text) {
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text.c_str());
  SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool TDistributeConfigForm::Checked(HWND button) const {
  return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TDistributeConfigForm::SetChecked(HWND button, bool on) {
  SendMessageA(button, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TDistributeConfigForm::FormShow() {
  // Missing or unreadable: an empty memo.
  std::optional<std::string> readme;
  if (!data_.Location.BuilderFolder.empty()) readme = files_.ReadFile(data_.Location.BuilderFolder + "readme.txt");
  if (!readme) readme = files_.ReadFile(data_.Location.ExeFolder + "readme.txt");  // one beside the show's saver
  state_ = ShowConfig(data_.Settings, readme, data_.Location.ExeFolder);
  opened_ = state_;

  SetWindowTextW(authorLabel_, win32::WideText(state_.AuthorText).c_str());
  SetWindowTextA(websiteLabel_, state_.WebsiteText.c_str());
  // The show's own texts may hold what the code page lacks (a name given in UTF-8).
  SetWindowTextW(titleLabel_, win32::WideText(state_.Title).c_str());
  for (HWND l : {textLumora_, titleLabel_, textWebsite_, captionLabel_}) FitLabelToText(l);
  // The link follows "- Powered by" after a blank, however wide the system draws the words.
  RECT powered{};
  GetWindowRect(textLumora_, &powered);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&powered), 2);
  SetWindowPos(textWebsite_, nullptr, powered.right + 4, powered.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextW(memo_, win32::WideText(state_.Readme).c_str());
  SetChecked(stretchRadio_, state_.Stretch);
  SetChecked(originalRadio_, !state_.Stretch);
  SetChecked(randomizeRadio_, state_.Randomize);
  SetChecked(normalizeRadio_, !state_.Randomize);
  colourIndex_ = static_cast<int>(ColourEntry(state_.BackColour));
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
  ShowCursorCheckClick();
  SendMessageA(monitorCb_, CB_SETCURSEL, state_.MonitorLayout, 0);
  SendMessageA(rememberCb_, CB_SETCURSEL, state_.RememberOrder, 0);
  SetChecked(metadataCheck_, state_.CaptionFromMetadata);
  SetChecked(motionCheck_, state_.Motion);
  SendMessageA(zoomSpin_, UDM_SETPOS32, 0, state_.MotionZoom);
  SetChecked(fillCheck_, state_.MotionFill);
  MotionCheckClick();
  ShowWindow(textWebsite_, state_.PoweredByVisible ? SW_SHOW : SW_HIDE);
  ShowWindow(textLumora_, state_.PoweredByVisible ? SW_SHOW : SW_HIDE);
  ShowWindow(captionLabel_, state_.CaptionLabelVisible ? SW_SHOW : SW_HIDE);

  // Hidden tabs leave the strip; the pages keep their own indexes.
  for (int i = kTabCount - 1; i >= 0; --i) {
    if (state_.TabVisible[i]) continue;
    SendMessageA(tabs_, TCM_DELETEITEM, tabOfPage_[i], 0);
    tabOfPage_[i] = -1;
    for (int j = i + 1; j < kTabCount; ++j)
      if (tabOfPage_[j] > 0) --tabOfPage_[j];
  }
  if (state_.ActiveTab < 0) ShowWindow(tabs_, SW_HIDE);
  SelectPage(state_.ActiveTab);

  AddHint(websiteLabel_, state_.WebsiteHint);
  AddHint(textWebsite_, kVendorLinkAddress);
  if (state_.AuthorIsLink) {
    SendMessageA(authorLabel_, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), TRUE);
    SetWindowLongA(authorLabel_, GWL_STYLE, GetWindowLongA(authorLabel_, GWL_STYLE) | SS_NOTIFY);
    AddHint(authorLabel_, state_.AuthorHint);
  }
  // Into the empty web line's place.
  if (state_.AuthorTop != 48) {
    ShowWindow(websiteLabel_, SW_HIDE);
    SetWindowPos(authorLabel_, HWND_TOP, 272, state_.AuthorTop, 0, 0, SWP_NOSIZE);
  }
}

void TDistributeConfigForm::SelectPage(int tab) {
  for (int i = 0; i < kTabCount; ++i) ShowWindow(pages_[i], i == tab ? SW_SHOW : SW_HIDE);
  if (tab >= 0 && tabOfPage_[tab] >= 0) SendMessageA(tabs_, TCM_SETCURSEL, tabOfPage_[tab], 0);
}

void TDistributeConfigForm::ShowCursorCheckClick() {
  state_.ShowCursor = Checked(showCursorCheck_);
  state_.EscKey = Checked(escKeyCheck_);
  ApplyEnablingRule(state_);
  for (HWND box : {mouseMoveCheck_, mousePressCheck_, keyboardCheck_}) EnableWindow(box, state_.EventBoxesEnabled);
}

void TDistributeConfigForm::MotionCheckClick() {
  state_.Motion = Checked(motionCheck_);
  ApplyEnablingRule(state_);
  for (HWND control : {zoomLabel_, zoomEdit_, zoomSpin_, fillCheck_}) EnableWindow(control, state_.MotionBoxesEnabled);
}

void TDistributeConfigForm::_BtnOKClick() {
  state_.MouseMove = Checked(mouseMoveCheck_);
  state_.MousePress = Checked(mousePressCheck_);
  state_.Keyboard = Checked(keyboardCheck_);
  state_.ShowCursor = Checked(showCursorCheck_);
  state_.EscKey = Checked(escKeyCheck_);
  const int sel = static_cast<int>(SendMessageA(backcolorCb_, CB_GETCURSEL, 0, 0));
  state_.BackColour = sel >= 0 && sel < 16 ? kNamedColours[static_cast<size_t>(sel)].Colour : customColour_;
  state_.Interval = kIntervalRange.Read(WindowText(intervalEdit_));  // as typed: Enter leaves no time to clamp
  state_.Stretch = Checked(stretchRadio_);
  state_.Randomize = Checked(randomizeRadio_);
  state_.Speed = kSpeedRange.Read(WindowText(speedEdit_));
  state_.PlayMusic = Checked(playMusicCheck_);
  state_.ShowCaption = Checked(captionCheck_);
  auto entry = [](HWND box, int32_t none) {
    const LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? none : static_cast<int32_t>(sel);
  };
  state_.MonitorLayout = entry(monitorCb_, opened_.MonitorLayout);
  state_.RememberOrder = entry(rememberCb_, opened_.RememberOrder);
  state_.CaptionFromMetadata = Checked(metadataCheck_);
  state_.Motion = Checked(motionCheck_);
  state_.MotionZoom = kMotionZoomRange.Clamp(kMotionZoomRange.Read(WindowText(zoomEdit_)));
  state_.MotionFill = Checked(fillCheck_);
  const std::vector<const SettingKey*> own = StoreConfig(opened_, state_, data_.Settings);
  // A failed save leaves the file as it was; the dialog closes all the same.
  if (data_.DataFile) SaveSettings(data_.Settings, *data_.DataFile, own);
  DestroyWindow(hwnd_);
}

void TDistributeConfigForm::Button1Click() { DestroyWindow(hwnd_); }

void TDistributeConfigForm::_TextWebsiteClick(HWND label) {
  std::string target = label == textWebsite_ ? kVendorLinkAddress
                       : label == authorLabel_ ? state_.AuthorHint
                                               : state_.WebsiteHint;
  if (const std::optional<std::string> link = LinkToOpen(target))
    ShellExecuteA(nullptr, nullptr, link->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TDistributeConfigForm::ClampSpin(HWND edit) {
  const SpinRange& range = edit == intervalEdit_ ? kIntervalRange : edit == speedEdit_ ? kSpeedRange : kMotionZoomRange;
  const std::string text = WindowText(edit);
  const std::string clamped = std::to_string(range.Clamp(range.Read(text)));
  if (clamped != text) SetWindowTextA(edit, clamped.c_str());
}

void TDistributeConfigForm::OnColourChosen() {
  const int sel = static_cast<int>(SendMessageA(backcolorCb_, CB_GETCURSEL, 0, 0));
  if (sel != 16) {
    colourIndex_ = sel;
    return;
  }
  static COLORREF custom[16] = {};
  CHOOSECOLORA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = hwnd_;
  choose.rgbResult = colourIndex_ < 16 ? kNamedColours[static_cast<size_t>(colourIndex_)].Colour : customColour_;
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) {
    SendMessageA(backcolorCb_, CB_SETCURSEL, colourIndex_, 0);
    return;
  }
  const std::optional<size_t> named = NamedColourIndex(choose.rgbResult);
  colourIndex_ = named ? static_cast<int>(*named) : 16;
  customColour_ = choose.rgbResult;
  SendMessageA(backcolorCb_, CB_SETCURSEL, colourIndex_, 0);
}

void TDistributeConfigForm::OnDrawColourItem(const DRAWITEMSTRUCT& item) {
  if (item.itemID == static_cast<UINT>(-1)) return;
  HDC dc = item.hDC;
  const bool selected = item.itemState & ODS_SELECTED;
  FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const COLORREF colour = item.itemID < 16 ? kNamedColours[item.itemID].Colour : customColour_;
  RECT box{item.rcItem.left + 2, item.rcItem.top + 2, item.rcItem.left + 14, item.rcItem.bottom - 2};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT text = item.rcItem;
  text.left += 17;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const char* name = item.itemID < 16 ? kNamedColours[item.itemID].Name : kCustomColourEntry;
  DrawTextA(dc, name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

bool TDistributeConfigForm::IsLink(HWND control) const {
  return control == websiteLabel_ || control == textWebsite_ || (control == authorLabel_ && state_.AuthorIsLink);
}

LRESULT TDistributeConfigForm::OnCtlColor(HDC dc, HWND control) {
  if (GetParent(control) != hwnd_) {
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(faceBrush_);
  }
  // Labels on the frame picture let it show through: their background is the picture
  // itself, aligned to where they stand.
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
  SetBrushOrgEx(dc, -r.left, -r.top, nullptr);
  SetBkMode(dc, TRANSPARENT);
  COLORREF text = RGB(0, 0, 0);
  if (control == textLumora_ || control == textWebsite_) text = kGreyText;
  if (control == websiteLabel_ || (control == authorLabel_ && state_.AuthorIsLink)) text = kLinkBlue;
  SetTextColor(dc, text);
  return reinterpret_cast<LRESULT>(skinBrush_);
}

LRESULT TDistributeConfigForm::OnCommand(WPARAM w, LPARAM l) {
  const int id = LOWORD(w), code = HIWORD(w);
  HWND control = reinterpret_cast<HWND>(l);
  switch (id) {
    case kIdOk: _BtnOKClick(); return 0;
    case kIdCancel: Button1Click(); return 0;
    case IDCANCEL: return 0;  // Escape: nothing
    case kIdMouseMove: case kIdMousePress: case kIdKeyboard: case kIdShowCursor: case kIdEscKey:
      if (code == BN_CLICKED) ShowCursorCheckClick();
      return 0;
    case kIdInterval: case kIdSpeed: case kIdZoom:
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

LRESULT TDistributeConfigForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, skin_);
      BitBlt(dc, 0, 0, kClientW, kClientH, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: return OnCommand(w, l);
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(l);
      if (n->hwndFrom == tabs_ && n->code == TCN_SELCHANGE) {
        const int strip = static_cast<int>(SendMessageA(tabs_, TCM_GETCURSEL, 0, 0));
        for (int i = 0; i < kTabCount; ++i)
          if (tabOfPage_[i] == strip) SelectPage(i);
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC: return OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemHeight = 16; return TRUE;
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
      dragStart_ = {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
      SetCapture(hwnd_);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        const int dx = static_cast<short>(LOWORD(l)) - dragStart_.x, dy = static_cast<short>(HIWORD(l)) - dragStart_.y;
        SetWindowPos(hwnd_, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_CAPTURECHANGED:
      if (dragging_ && message != WM_CAPTURECHANGED) ReleaseCapture();
      dragging_ = false;
      return 0;
    case WM_CLOSE: Button1Click(); return 0;  // Alt+F4 and the task bar: as Cancel
    case WM_DESTROY:
      hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcA(hwnd_, message, w, l);
}

LRESULT CALLBACK TDistributeConfigForm::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (!g_form || !g_form->hwnd_ || g_form->hwnd_ != hwnd) return DefWindowProcA(hwnd, message, w, l);
  return win32::AtMessageBoundary(hwnd, message, [&] { return g_form->OnMessage(message, w, l); });
}

// The pages hand what their controls report to the dialog.
LRESULT CALLBACK TDistributeConfigForm::PageProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_COMMAND: case WM_NOTIFY: case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (g_form && g_form->hwnd_) {
        return win32::AtMessageBoundary(hwnd, message, [&]() -> LRESULT {
          if (message == WM_CTLCOLORBTN) return g_form->OnCtlColor(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
          return g_form->OnMessage(message, w, l);
        });
      }
      break;
    default: break;
  }
  return DefWindowProcA(hwnd, message, w, l);
}

bool TDistributeConfigForm::PreTranslate(MSG& msg) { return hwnd_ && IsDialogMessageA(hwnd_, &msg); }

}  // namespace lumora
