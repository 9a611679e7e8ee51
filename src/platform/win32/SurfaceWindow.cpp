#include "platform/win32/SurfaceWindow.h"

#include "platform/win32/Gdi.h"
#include "platform/win32/MessageBoundary.h"
#include "platform/win32/ProcessHolds.h"
#include "platform/win32/ShowClock.h"

#include <dwmapi.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>

namespace lumora {

namespace {

constexpr UINT kRunQueue = WM_APP + 1;
constexpr const char* kClassName = "LumoraSurfaceWindow";

}  // namespace

SurfaceWindow::SurfaceWindow() : queue_([this] { PostMessageA(hwnd_, kRunQueue, 0, 0); }) {}

SurfaceWindow::~SurfaceWindow() {
  surface_.reset();
  if (frameLog_) std::fclose(frameLog_);  // ends a running animation thread while the window still serves it
  timers_.clear();
  if (hwnd_) {
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

bool SurfaceWindow::Create(const char* caption, DWORD style, DWORD exStyle, int x, int y, int w, int h, HWND parent) {
  static bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return false;
  hwnd_ = CreateWindowExA(exStyle, kClassName, caption, style, x, y, w, h, parent, nullptr, GetModuleHandleA(nullptr), this);
  if (!hwnd_) return false;
  surface_ = std::make_unique<TLumorascreen>(*this);
  RECT client{};
  GetClientRect(hwnd_, &client);
  surface_->SetAlign(TAlign::alClient);
  surface_->SetBounds(0, 0, client.right, client.bottom);
  surface_->SetDpi(WindowDpi(hwnd_));
  return true;
}

void SurfaceWindow::StartFrameLog(int index) {
  const char* path = std::getenv("LUMORA_FRAME_LOG");
  if (!path || !*path || !surface_) return;
  frameLog_ = std::fopen(index == 0 ? path : (std::string(path) + "." + std::to_string(index)).c_str(), "a");
  if (!frameLog_) return;
  static std::map<int, unsigned long> turnsOfLog;
  turns_ = &turnsOfLog[index];
  // Reading what the process holds costs a fifth of a turn under Wine: a long run reads it
  // every Nth turn only.
  unsigned long every = 1;
  if (const char* n = std::getenv("LUMORA_TEST_HOLDS_EVERY")) every = std::max(1ul, std::strtoul(n, nullptr, 10));
  auto previous = surface_->OnProgress;
  surface_->OnProgress = [this, previous, every](TCustomLumorascreen& s) {
    // The tick, the run's progress and style, when the frame was shown and when it was due.
    std::fprintf(frameLog_, "frame %lu %u %u %.3f %.3f\n", GetTickCount(), s.Progress(), s.Style(), PreciseTime(),
                 s.FrameTime());
    if (s.Progress() == 100 && ++*turns_ % every == 0) {
      // A transition's last frame: what the process holds then, turn after turn.
      const ProcessHolds h = ReadProcessHolds();
      std::fprintf(frameLog_, "holds %lu handles %ld gdi %ld user %ld threads %ld private %lld working %lld pool %zu turn %lu\n",
                   GetTickCount(), h.Handles, h.Gdi, h.User, h.Threads, h.PrivateBytes, h.WorkingSet, KeptPixelBytes(),
                   *turns_);
    }
    std::fflush(frameLog_);
    if (previous) previous(s);
  };
  surface_->OnMovingFrame = [this](TCustomLumorascreen&) {
    std::fprintf(frameLog_, "moving %lu %.3f\n", GetTickCount(), PreciseTime());
    std::fflush(frameLog_);
  };
}

void SurfaceWindow::PauseTimers() {
  for (auto& t : timers_) t->Pause();
}

void SurfaceWindow::RestartTimers() {
  for (auto& t : timers_)
    if (t->Enabled()) t->Set();
}

Timer& SurfaceWindow::MakeTimer() {
  timers_.push_back(std::make_unique<Win32Timer>(hwnd_, timers_.size() + 1));
  return *timers_.back();
}

void SurfaceWindow::SetCurrentThreadPriority(int priority) {
  static const int kPriorities[7] = {THREAD_PRIORITY_IDLE,   THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
                                     THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                     THREAD_PRIORITY_TIME_CRITICAL};
  if (priority >= 0 && priority < 7) SetThreadPriority(GetCurrentThread(), kPriorities[priority]);
}

namespace {

double QpcMilliseconds(LONGLONG counts) {
  static const double perMs = [] {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    return static_cast<double>(std::max<LONGLONG>(f.QuadPart, 1)) / 1000.0;
  }();
  return static_cast<double>(counts) / perMs;
}


}  // namespace

// The show's clocks: the system's, faster in tests.
uint32_t SurfaceWindow::TickCount() { return win32::ShowTicks(); }
double SurfaceWindow::ClockRate() { return win32::ClockRate(); }

double SurfaceWindow::PreciseTime() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return win32::ShowTime(QpcMilliseconds(now.QuadPart));
}

// The composition's own timing where the system composes (a refresh's time and period); else
// the display mode's rate, at no known phase; else nothing.
bool SurfaceWindow::DisplayRefresh(double& period, double& vblank) {
  using GetTiming = HRESULT(WINAPI*)(HWND, DWM_TIMING_INFO*);
  static const GetTiming getTiming = [] {
    HMODULE dwm = LoadLibraryA("dwmapi.dll");
    return dwm ? reinterpret_cast<GetTiming>(reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetCompositionTimingInfo")))
               : nullptr;
  }();
  const char* how = "none";
  period = vblank = 0;
  DWM_TIMING_INFO timing{};
  timing.cbSize = sizeof timing;
  if (getTiming && SUCCEEDED(getTiming(nullptr, &timing)) && timing.qpcRefreshPeriod > 0) {
    period = QpcMilliseconds(static_cast<LONGLONG>(timing.qpcRefreshPeriod));
    vblank = QpcMilliseconds(static_cast<LONGLONG>(timing.qpcVBlank));
    how = "composition";
  }
  if (!(period >= 2 && period <= 100)) {
    period = vblank = 0;
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency >= 10 &&
        mode.dmDisplayFrequency <= 500) {
      period = 1000.0 / mode.dmDisplayFrequency;
      how = "display mode";
    }
  }
  if (frameLog_) {
    std::fprintf(frameLog_, "refresh %lu %.3f %s\n", GetTickCount(), period, how);
    std::fflush(frameLog_);
  }
  // In the show's time.
  period *= win32::ClockRate();
  if (vblank != 0) vblank = win32::ShowTime(vblank);
  return period > 0;
}

// A waitable timer of high resolution where the system has one (Windows 10 1803 on); else the
// system's sleep, with the last millisecond spent yielding. One timer an animation thread, made
// at its first wait and closed as the thread ends: a show makes a thread a transition.
namespace {
thread_local HANDLE t_waitTimer = nullptr;
thread_local bool t_waitTimerTried = false;
}  // namespace

void SurfaceWindow::AnimationThreadEnds() {
  if (t_waitTimer) CloseHandle(t_waitTimer);
  t_waitTimer = nullptr;
  t_waitTimerTried = false;
}

void SurfaceWindow::WaitUntil(double t) {
  if (!t_waitTimerTried) {
    t_waitTimerTried = true;
    t_waitTimer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* CREATE_WAITABLE_TIMER_HIGH_RESOLUTION */,
                                         TIMER_ALL_ACCESS);
  }
  HANDLE timer = t_waitTimer;
  const double left = win32::SystemSpan(t - PreciseTime());
  if (left <= 0) return;
  if (timer) {
    LARGE_INTEGER due{};
    due.QuadPart = -static_cast<LONGLONG>(left * 10000);  // 100 ns units, relative
    if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
      WaitForSingleObject(timer, static_cast<DWORD>(left) + 50);
      return;
    }
  }
  // Without it, the system's timer is asked for millisecond steps once (it keeps them).
  static const bool fine = timeBeginPeriod(1) == TIMERR_NOERROR;
  (void)fine;
  if (left > 1.5) Sleep(static_cast<DWORD>(left - 1));
  while (PreciseTime() < t) Sleep(0);
}

void SurfaceWindow::InvalidateRect(const Rect& r) {
  RECT rect{r.Left, r.Top, r.Right, r.Bottom};
  ::InvalidateRect(hwnd_, &rect, FALSE);
}

void SurfaceWindow::UpdateNow() { UpdateWindow(hwnd_); }

void SurfaceWindow::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

namespace {

// Microseconds since a QueryPerformanceCounter reading, for the frame log.
long long MicrosecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now{}, ticks{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&ticks);
  return static_cast<long long>((now.QuadPart - start.QuadPart) * 1000000 / std::max<LONGLONG>(ticks.QuadPart, 1));
}

// The rectangles to paint: those of the update region, or its bounds when it has many.
std::vector<Rect> UpdateRects(HWND hwnd) {
  std::vector<Rect> rects;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  if (region && GetUpdateRgn(hwnd, region, FALSE) == COMPLEXREGION) {
    const DWORD size = GetRegionData(region, 0, nullptr);
    std::vector<unsigned char> data(size);
    auto* header = reinterpret_cast<RGNDATA*>(data.data());
    if (size >= sizeof(RGNDATAHEADER) && GetRegionData(region, size, header) == size && header->rdh.nCount <= 256) {
      const RECT* r = reinterpret_cast<const RECT*>(header->Buffer);
      for (DWORD i = 0; i < header->rdh.nCount; ++i) rects.push_back({r[i].left, r[i].top, r[i].right, r[i].bottom});
    }
  }
  if (region) DeleteObject(region);
  if (rects.empty()) {
    RECT bounds{};
    GetUpdateRect(hwnd, &bounds, FALSE);
    rects.push_back({bounds.left, bounds.top, bounds.right, bounds.bottom});
  }
  return rects;
}

// Puts rectangle r of the paint buffer on the window at the same place; in transparent mode,
// leaving pixels of the transparent colour undrawn.
void PutRect(HDC dc, const Bitmap& frame, const Rect& r, bool transparent, TColor transparentColour) {
  const int32_t w = r.Width(), h = r.Height();
  // The rows of r as a DIB of its own: the frame's full width, r's rows, top-down.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = frame.Width();
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const uint8_t* rows = frame.Row(r.Top);
  if (!transparent) {
    SetDIBitsToDevice(dc, r.Left, r.Top, static_cast<DWORD>(w), static_cast<DWORD>(h), r.Left, 0, 0,
                      static_cast<UINT>(h), rows, &info, DIB_RGB_COLORS);
    return;
  }
  HDC memory = CreateCompatibleDC(dc);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (memory && dib) {
    std::memcpy(bits, rows, frame.Stride() * static_cast<size_t>(h));
    HGDIOBJ old = SelectObject(memory, dib);
    GdiTransparentBlt(dc, r.Left, r.Top, w, h, memory, r.Left, 0, w, h, static_cast<UINT>(transparentColour & 0xFFFFFF));
    SelectObject(memory, old);
  }
  if (dib) DeleteObject(dib);
  if (memory) DeleteDC(memory);
}

}  // namespace

// Only what was asked to be repainted is composed again and put on the window: a frame of a
// wipe changes a strip, and putting pixels on the display is most of a frame's cost.
void SurfaceWindow::OnPaint() {
  LARGE_INTEGER start{};
  if (frameLog_) QueryPerformanceCounter(&start);
  const std::vector<Rect> rects = UpdateRects(hwnd_);
  struct Paint {
    HWND hwnd;
    PAINTSTRUCT ps;
    HDC dc;
    explicit Paint(HWND h) : hwnd(h), dc(BeginPaint(h, &ps)) {}
    ~Paint() { EndPaint(hwnd, &ps); }
  } paint(hwnd_);
  HDC dc = paint.dc;
  int64_t painted = 0;
  // Tests make every Nth paint fail as one short of memory would.
  static const long failEvery = [] {
    const char* n = std::getenv("LUMORA_TEST_FAIL_PAINTS");
    return n ? std::strtol(n, nullptr, 10) : 0L;
  }();
  if (failEvery > 0 && ++paintCount_ % failEvery == 0) throw std::bad_alloc();
  if (surface_) {
    const Bitmap& frame = surface_->PaintBuffer();
    for (const Rect& each : rects) {
      surface_->PaintNow(each);
      const Rect r = Intersection(each, Rect{0, 0, frame.Width(), frame.Height()});
      if (r.Width() <= 0 || r.Height() <= 0) continue;
      PutRect(dc, frame, r, surface_->TransparentMode(), surface_->TransparentColor());
      painted += int64_t(r.Width()) * r.Height();
    }
  }
  if (frameLog_) {
    // The paint's microseconds and how many pixels it put on the window.
    std::fprintf(frameLog_, "paint %lu %lld %lld\n", GetTickCount(), MicrosecondsSince(start),
                 static_cast<long long>(painted));
    std::fflush(frameLog_);
  }
}

LRESULT SurfaceWindow::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything: no flicker
    case kRunQueue: queue_.RunPending(); return 0;
    case WM_TIMER: {
      LARGE_INTEGER start{};
      if (frameLog_) QueryPerformanceCounter(&start);
      for (auto& t : timers_)
        if (t->Id() == w) t->Fire();
      if (frameLog_) {
        std::fprintf(frameLog_, "timer %lu %lld\n", GetTickCount(), MicrosecondsSince(start));
        std::fflush(frameLog_);
      }
      return 0;
    }
    case WM_SIZE:
      if (surface_) surface_->SetBounds(0, 0, LOWORD(l), HIWORD(l));
      return 0;
    case WM_DPICHANGED:  // the next pictures' captions at the new scale; the window keeps its place
      if (surface_) surface_->SetDpi(LOWORD(w));
      return 0;
    case WM_DESTROY: OnDestroyed(); return 0;
    default: return DefWindowProcA(hwnd_, message, w, l);
  }
}

LRESULT CALLBACK SurfaceWindow::Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(l);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    static_cast<SurfaceWindow*>(create->lpCreateParams)->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<SurfaceWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, w, l);
  return win32::AtMessageBoundary(hwnd, message, [&] { return self->OnMessage(message, w, l); });
}

}  // namespace lumora
