#include "platform/win32/SaverWindows.h"

#include "platform/win32/SaverPassword.h"

namespace lumora {

bool TFullscreenForm::Show() {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  // Top-most, borderless, and no task-bar button.
  if (!Create("Screen Show", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0, w, h, nullptr)) return false;
  rules_.ResetGrace();
  mouseTimer_ = &MakeTimer();
  mouseTimer_->OnTimer = [this] { rules_.ResetGrace(); };
  mouseTimer_->SetInterval(2000);
  mouseTimer_->SetEnabled(true);
  const TSaverSetting& s = services_.Data.Settings;
  SetSaverRunning(true, !s.ShowCursor);
  Surface().SetPictureServices(&services_.Files, services_.Text, services_.Pictures);
  driver_ = std::make_unique<TRunLumorascreen>(Surface(), MakeTimer(), services_.Data, services_.Files, false);
  StartFrameLog();
  ShowWindow(Handle(), SW_SHOW);
  visible_ = true;
  if (services_.Music) StartMusic(*services_.Music, s);
  Surface().Refresh();
  return true;
}

bool TFullscreenForm::FilterMessage(const MSG& msg) {
  InputMessage input;
  switch (msg.message) {
    case WM_KEYDOWN: input = {InputKind::KeyDown, static_cast<uint32_t>(msg.wParam)}; break;
    case WM_SYSKEYDOWN: input = {InputKind::SysKeyDown, static_cast<uint32_t>(msg.wParam)}; break;
    case WM_SYSCOMMAND: input = {InputKind::SysCommand, static_cast<uint32_t>(msg.wParam)}; break;
    case WM_MOUSEMOVE: input = {InputKind::MouseMove, 0}; break;
    case WM_LBUTTONDOWN: input = {InputKind::LeftButtonDown, 0}; break;
    case WM_RBUTTONDOWN: input = {InputKind::RightButtonDown, 0}; break;
    default: return false;
  }
  const ExitDecision d = rules_.OnMessage(input, visible_);
  if (d.TryExit) TryExit();
  return d.Handled;
}

void TFullscreenForm::TryExit() {
  // The password prompt runs its own message loop: input and close requests that arrive
  // meanwhile do not ask again, nor close the show behind the prompt's back.
  if (verifying_ || closed_) return;
  verifying_ = true;
  const bool mayEnd = VerifySaverPassword(Handle(), true);
  verifying_ = false;
  if (mayEnd) Close();
  rules_.ResetGrace();
}

void TFullscreenForm::Close() {
  if (closed_) return;
  closed_ = true;
  if (services_.Music) EndMusic(*services_.Music);
  Surface().Stop();
  if (driver_) driver_->Timer_.SetEnabled(false);
  SetSaverRunning(false, true);
  ShowWindow(Handle(), SW_HIDE);
  visible_ = false;
  const std::string& nag = services_.Data.Settings.nagText;
  if (!nag.empty()) MessageBoxA(nullptr, ExitMessageText(nag).c_str(), "Screen Show", MB_OK | MB_ICONINFORMATION);
  PostQuitMessage(0);
}

LRESULT TFullscreenForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SYSCOMMAND && w == 0xF140) return 0;  // a new screensaver start goes nowhere
  // Alt+F4, the system menu's Close and WM_CLOSE from elsewhere pass the exit rules and the
  // password like a key; the default handling would close the window past both.
  if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE)) {
    const ExitDecision d = rules_.OnMessage({InputKind::CloseRequest, 0}, visible_);
    if (d.TryExit) TryExit();
    return 0;
  }
  return SurfaceWindow::OnMessage(message, w, l);
}

bool TPreviewForm::Show(HWND parent) {
  bool made;
  if (parent) {
    // A child covering the parent's area and a little more; the parent clips the rest.
    RECT r{};
    GetWindowRect(parent, &r);
    made = Create("PreviewForm", WS_CHILD | WS_VISIBLE, 0, 0, 0, r.right - r.left + 10, r.bottom - r.top + 10, parent);
  } else {
    made = Create("PreviewForm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 235, 129, 517, 392, nullptr);
  }
  if (!made) return false;
  Surface().SetPictureServices(&services_.Files, services_.Text, services_.Pictures);
  driver_ = std::make_unique<TRunLumorascreen>(Surface(), MakeTimer(), services_.Data, services_.Files, true);
  StartFrameLog();
  return true;
}

}  // namespace lumora
