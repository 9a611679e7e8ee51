// What the picture surface needs from the window that holds it.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "system/MainThreadQueue.h"
#include "slideshow/Geometry.h"

namespace lumora {

class SurfaceHost {
 public:
  virtual ~SurfaceHost() = default;
  // Marks a rectangle of the parent window for repainting, without erasing it.
  virtual void InvalidateRect(const Rect& r) = 0;
  // Paints every area marked for repainting now (the host calls the surface's Paint).
  virtual void UpdateNow() = 0;
  // Handles the messages waiting now (the in-place frame loop keeps the window alive so).
  virtual void ProcessMessages() = 0;
  // Milliseconds since some start; wraps around at 2^32.
  virtual uint32_t TickCount() = 0;
  virtual MainThreadQueue& Queue() = 0;
  // Called on the animation thread as it starts: gives it the surface's priority, 0 (idle) to
  // 6 (time-critical), 3 being normal. Platforms without thread priorities ignore it.
  virtual void SetCurrentThreadPriority(int priority) { (void)priority; }
  // A steady clock in milliseconds, finer than TickCount where the platform has one.
  virtual double PreciseTime() { return TickCount(); }
  // How many times as fast as the system's the two clocks above run (tests run shows faster);
  // a wait of the system's (a condition's) takes its span divided by this.
  virtual double ClockRate() { return 1; }
  // The display's refresh period in milliseconds and the PreciseTime of one of its refreshes;
  // false when the platform does not tell.
  virtual bool DisplayRefresh(double& period, double& vblank) {
    (void)period;
    (void)vblank;
    return false;
  }
  // Called on the animation thread as it ends: what the host made for that thread (a timer
  // of WaitUntil's) goes with it.
  virtual void AnimationThreadEnds() {}
  // Waits until PreciseTime reaches t (the animation thread's last few milliseconds before a
  // frame is due); by default as finely as the system's sleep.
  virtual void WaitUntil(double t) {
    const double left = t - PreciseTime();
    if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(left * 1000)));
  }
};

}  // namespace lumora
