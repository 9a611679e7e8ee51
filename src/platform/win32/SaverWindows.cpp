#include "platform/win32/SaverWindows.h"

#include "platform/win32/SaverText.h"

#include "platform/Platform.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SaverPassword.h"
#include "platform/win32/ShowClock.h"

namespace lumora {

namespace {

constexpr UINT kRelayout = WM_APP + 2;  // a thread message: the monitors changed

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(monitor, &info)) {
    const RECT& r = info.rcMonitor;
    reinterpret_cast<std::vector<MonitorInfo>*>(list)->push_back(
        {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  }
  return TRUE;
}

// The system's monitors in physical pixels (the saver is per-monitor DPI aware).
std::vector<MonitorInfo> SystemMonitors() {
  std::vector<MonitorInfo> monitors;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

}  // namespace

bool TFullscreenForm::Create(const Rect& r) {
  // Top-most, borderless, and no task-bar button.
  return SurfaceWindow::Create("Screen Show", WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, r.Left, r.Top, r.Width(),
                               r.Height(), nullptr);
}

void TFullscreenForm::StartShow(ShowServices& services, std::vector<TRunLumorascreen*>& siblings, int index,
                                std::shared_ptr<PictureDeck> deck) {
  Surface().SetPictureServices(&services.Files, services.Text, services.Pictures);
  driver_ = std::make_unique<TRunLumorascreen>(Surface(), MakeTimer(), services.Data, services.Files, false, &siblings,
                                               std::move(deck));
  driver_->SetWaitForDecodes(false);  // the window answers keys and the mouse while a picture decodes
  siblings.push_back(driver_.get());
  StartFrameLog(index);
}

void TFullscreenForm::StopShow() {
  Surface().Stop();
  if (driver_) driver_->Timer_.SetEnabled(false);
  ShowWindow(Handle(), SW_HIDE);
}

LRESULT TFullscreenForm::OnMessage(UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SYSCOMMAND && w == 0xF140) return 0;  // a new screensaver start goes nowhere
  // Alt+F4, the system menu's Close and WM_CLOSE from elsewhere pass the exit rules and the
  // password like a key; the default handling would close the window past both.
  if (message == WM_CLOSE || (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE)) {
    session_.OnCloseRequest();
    return 0;
  }
  if (message == WM_DISPLAYCHANGE) {
    session_.OnDisplayChange();
    return 0;
  }
  if (message == WM_POWERBROADCAST) {
    session_.OnPower(w);
    return TRUE;
  }
  return SurfaceWindow::OnMessage(message, w, l);
}

TShowSession::~TShowSession() {
  drivers_.clear();
  windows_.clear();
}

bool TShowSession::Show() {
  const TSaverSetting& s = services_.Data.Settings;
  monitors_ = SystemMonitors();
  rules_.ResetGrace();
  SetSaverRunning(true, !s.ShowCursor);
  deck_ = PictureDeck::ForShow(services_.Data, services_.Files);
  if (s.RememberOrder != 0) {
    const std::string& dataFile = services_.Data.Location.DataFilePath;
    if (const std::string folder = ShowMemoryFolder(); !folder.empty())
      deck_->Remember(services_.Files, folder + "\\" + DeckFileName(dataFile), ShowHash(dataFile));
  }
  if (!OpenWindows()) {
    SetSaverRunning(false, true);
    return false;
  }
  visible_ = true;
  if (services_.Music) StartMusic(*services_.Music, s);
  return true;
}

std::vector<ShowWindowPlan> TShowSession::Plan() const {
  std::vector<ShowWindowPlan> plan = PlanShowWindows(monitors_, services_.Data.Settings.ShowMonitorLayout);
  if (plan.empty()) plan.push_back({{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, true});
  return plan;
}

bool TShowSession::OpenWindows() {
  plan_ = Plan();
  std::vector<bool> runs;
  for (const ShowWindowPlan& p : plan_) {
    auto window = std::make_unique<TFullscreenForm>(*this);
    if (!window->Create(p.Bounds)) {
      if (windows_.empty()) return false;  // without the primary's window there is no show
      continue;
    }
    if (!p.RunsShow) window->Surface().SetColor(0);
    windows_.push_back(std::move(window));
    runs.push_back(p.RunsShow);
  }
  mouseTimer_ = &windows_.front()->MakeTimer();
  mouseTimer_->OnTimer = [this] {
    rules_.ResetGrace();
    // Not every system tells its windows of a monitor that came or went (Wine does not).
    if (relayoutPending_ || SystemMonitors() != monitors_) OnDisplayChange();
  };
  mouseTimer_->SetInterval(2000);
  mouseTimer_->SetEnabled(true);
  for (size_t i = 0; i < windows_.size(); ++i)
    if (runs[i]) windows_[i]->StartShow(services_, drivers_, static_cast<int>(i), deck_);
  for (auto& w : windows_) ShowWindow(w->Handle(), SW_SHOW);
  for (auto& w : windows_) w->Surface().Refresh();
  return true;
}

bool TShowSession::FilterMessage(const MSG& msg) {
  if (msg.hwnd == nullptr && msg.message == kRelayout) {
    Relayout();
    return true;
  }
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
  return Pass(input);
}

bool TShowSession::Pass(const InputMessage& input) {
  const ExitDecision d = rules_.OnMessage(input, visible_);
  if (d.TryExit) TryExit();
  return d.Handled;
}

void TShowSession::OnCloseRequest() { Pass({InputKind::CloseRequest, 0}); }

void TShowSession::OnDisplayChange() {
  // The windows are made anew from the main loop, never under one of their own messages; a
  // request lost in the password prompt's loop is posted again by the mouse timer.
  relayoutPending_ = true;
  PostThreadMessageA(GetCurrentThreadId(), kRelayout, 0, 0);
}

void TShowSession::Relayout() {
  if (closed_ || verifying_ || !relayoutPending_) return;
  relayoutPending_ = false;
  monitors_ = SystemMonitors();
  if (Plan() == plan_) return;
  // The show goes on over the monitors there are now, from the same deck, with the same
  // music and exit rules: each window from its next picture.
  for (auto& w : windows_) w->StopShow();
  mouseTimer_ = nullptr;
  drivers_.clear();
  windows_.clear();
  if (!OpenWindows()) {
    Close();
    return;
  }
  rules_.ResetGrace();
}

void TShowSession::OnPower(WPARAM event) {
  if (event == PBT_APMSUSPEND) {
    win32::ShowClockSleeps();
    for (auto& w : windows_) w->PauseTimers();
  } else if (event == PBT_APMRESUMESUSPEND || event == PBT_APMRESUMEAUTOMATIC) {
    // Awake: the show goes on where it fell asleep, the picture of then held a whole interval,
    // nothing made up for the hours between.
    win32::ShowClockWakes();
    for (auto& w : windows_) w->RestartTimers();
    rules_.ResetGrace();
  }
}

void TShowSession::TryExit() {
  // The password prompt runs its own message loop: input and close requests that arrive
  // meanwhile, on any window, do not ask again, nor close the show behind the prompt's back.
  if (verifying_ || closed_) return;
  verifying_ = true;
  const bool mayEnd = VerifySaverPassword(windows_.front()->Handle(), true);
  verifying_ = false;
  if (mayEnd) Close();
  rules_.ResetGrace();
}

void TShowSession::Close() {
  if (closed_) return;
  closed_ = true;
  if (services_.Music) EndMusic(*services_.Music);
  for (auto& w : windows_) w->StopShow();
  if (deck_) deck_->Save();
  SetSaverRunning(false, true);
  visible_ = false;
  const std::string& nag = services_.Data.Settings.nagText;
  // The author's words may hold what the code page lacks (written in UTF-8).
  if (!nag.empty())
    MessageBoxW(nullptr, win32::WideText(ExitMessageText(nag)).c_str(), L"Screen Show", MB_OK | MB_ICONINFORMATION);
  PostQuitMessage(0);
}

bool TPreviewForm::Show(HWND parent) {
  bool made;
  if (parent) {
    // A child covering the parent's area and a little more; the parent clips the rest.
    RECT r{};
    GetWindowRect(parent, &r);
    const int more = MulDiv(10, static_cast<int>(WindowDpi(parent)), 96);
    made = Create("PreviewForm", WS_CHILD | WS_VISIBLE, 0, 0, 0, r.right - r.left + more, r.bottom - r.top + more, parent);
  } else {
    const int dpi = static_cast<int>(WindowDpi(nullptr));
    made = Create("PreviewForm", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, MulDiv(235, dpi, 96), MulDiv(129, dpi, 96),
                  MulDiv(517, dpi, 96), MulDiv(392, dpi, 96), nullptr);
  }
  if (!made) return false;
  Surface().SetPictureServices(&services_.Files, services_.Text, services_.Pictures);
  driver_ = std::make_unique<TRunLumorascreen>(Surface(), MakeTimer(), services_.Data, services_.Files, true);
  driver_->SetWaitForDecodes(false);
  StartFrameLog(0);
  return true;
}

}  // namespace lumora
