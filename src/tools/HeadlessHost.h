// A window-less host for the picture surface: paints when asked, has no messages to handle,
// and runs frames in place.
#pragma once

#include <chrono>

#include "slideshow/SurfaceHost.h"
#include "show/Lumorascreen.h"

namespace lumora {

class HeadlessHost final : public SurfaceHost {
 public:
  TCustomLumorascreen* Surface = nullptr;

  void InvalidateRect(const Rect&) override {}
  void UpdateNow() override {
    if (Surface) Surface->PaintNow();
  }
  void ProcessMessages() override { queue_.RunPending(); }
  uint32_t TickCount() override {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  MainThreadQueue& Queue() override { return queue_; }

 private:
  MainThreadQueue queue_;
};

}  // namespace lumora
