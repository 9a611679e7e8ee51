// A Windows window that holds the picture surface and serves it as its host: painting the
// surface's paint buffer straight from the core's bitmap, timers, the animation thread's
// requests, repaint requests. The show and preview windows build on it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "slideshow/SurfaceHost.h"
#include "platform/win32/Win32Timer.h"
#include "show/Lumorascreen.h"

namespace lumora {

class SurfaceWindow : public SurfaceHost {
 public:
  SurfaceWindow();
  virtual ~SurfaceWindow();
  SurfaceWindow(const SurfaceWindow&) = delete;
  SurfaceWindow& operator=(const SurfaceWindow&) = delete;

  // Creates the window; the surface is made to fill its client area.
  bool Create(const char* caption, DWORD style, DWORD exStyle, int x, int y, int w, int h, HWND parent);
  HWND Handle() const { return hwnd_; }
  TLumorascreen& Surface() { return *surface_; }
  Timer& MakeTimer();
  // With LUMORA_FRAME_LOG naming a file, every paint, timer and transition frame is logged
  // there with its millisecond tick (paints and timers with the microseconds they took): how
  // tests and measurements see a window of this process.
  // The window of a further monitor (index 1, 2, ...) logs to that name with ".1", ".2", ...
  void StartFrameLog(int index);
  // The machine goes to sleep: the timers stop counting. It woke: every running timer counts
  // its interval afresh, so that nothing falls due at once.
  void PauseTimers();
  void RestartTimers();

  void InvalidateRect(const Rect& r) override;
  void UpdateNow() override;
  void ProcessMessages() override;
  uint32_t TickCount() override;
  MainThreadQueue& Queue() override { return queue_; }
  void SetCurrentThreadPriority(int priority) override;
  double PreciseTime() override;
  double ClockRate() override;
  bool DisplayRefresh(double& period, double& vblank) override;
  void WaitUntil(double t) override;
  void AnimationThreadEnds() override;

 protected:
  virtual LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  virtual void OnDestroyed() {}

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  void OnPaint();

  HWND hwnd_ = nullptr;
  MainThreadQueue queue_;
  std::unique_ptr<TLumorascreen> surface_;
  std::vector<std::unique_ptr<Win32Timer>> timers_;
  FILE* frameLog_ = nullptr;
  long paintCount_ = 0;
  unsigned long* turns_ = nullptr;  // transitions ended in the log, over the windows it outlives
};

}  // namespace lumora
