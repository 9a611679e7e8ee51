#include "platform/win32/SurfaceWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
  return true;
}

void SurfaceWindow::StartFrameLog(int index) {
  const char* path = std::getenv("LUMORA_FRAME_LOG");
  if (!path || !*path || !surface_) return;
  frameLog_ = std::fopen(index == 0 ? path : (std::string(path) + "." + std::to_string(index)).c_str(), "a");
  if (!frameLog_) return;
  auto previous = surface_->OnProgress;
  surface_->OnProgress = [this, previous](TCustomLumorascreen& s) {
    std::fprintf(frameLog_, "frame %lu %u %u\n", GetTickCount(), s.Progress(), s.Style());
    std::fflush(frameLog_);
    if (previous) previous(s);
  };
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

void SurfaceWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (surface_) {
    surface_->PaintNow();
    const Bitmap& frame = surface_->PaintBuffer();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frame.Width();
    info.bmiHeader.biHeight = -frame.Height();  // the core's rows run top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    if (!surface_->TransparentMode()) {
      SetDIBitsToDevice(dc, 0, 0, frame.Width(), frame.Height(), 0, 0, 0, frame.Height(), frame.Data(), &info,
                        DIB_RGB_COLORS);
    } else {
      // Pixels of the transparent colour leave what the window shows there.
      HDC memory = CreateCompatibleDC(dc);
      void* bits = nullptr;
      HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      if (memory && dib) {
        std::memcpy(bits, frame.Data(), frame.Stride() * static_cast<size_t>(frame.Height()));
        HGDIOBJ old = SelectObject(memory, dib);
        GdiTransparentBlt(dc, 0, 0, frame.Width(), frame.Height(), memory, 0, 0, frame.Width(), frame.Height(),
                          static_cast<UINT>(surface_->TransparentColor() & 0xFFFFFF));
        SelectObject(memory, old);
      }
      if (dib) DeleteObject(dib);
      if (memory) DeleteDC(memory);
    }
  }
  EndPaint(hwnd_, &ps);
  if (frameLog_) {
    std::fprintf(frameLog_, "paint %lu\n", GetTickCount());
    std::fflush(frameLog_);
  }
}

LRESULT SurfaceWindow::OnMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers everything: no flicker
    case kRunQueue: queue_.RunPending(); return 0;
    case WM_TIMER:
      for (auto& t : timers_)
        if (t->Id() == w) t->Fire();
      return 0;
    case WM_SIZE:
      if (surface_) surface_->SetBounds(0, 0, LOWORD(l), HIWORD(l));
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
  return self->OnMessage(message, w, l);
}

}  // namespace lumora
