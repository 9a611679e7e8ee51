// A host on a virtual clock: time moves only when the show asks the host to handle messages
// or the caller advances it, so a show plays out exactly, fast and without a display.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "slideshow/SurfaceHost.h"
#include "system/Timer.h"
#include "show/Lumorascreen.h"

namespace lumora {

class VirtualHost final : public SurfaceHost {
 public:
  class VirtualTimer final : public Timer {
   public:
    explicit VirtualTimer(VirtualHost& host) : host_(host) {}
    void SetInterval(uint32_t ms) override {
      interval_ = ms;
      due_ = host_.now_ + interval_;
    }
    void SetEnabled(bool on) override {
      if (on && !enabled_) due_ = host_.now_ + interval_;
      enabled_ = on;
    }
    bool Enabled() const override { return enabled_; }

   private:
    friend class VirtualHost;
    VirtualHost& host_;
    uint32_t interval_ = 1000;
    uint64_t due_ = 0;
    bool enabled_ = false;
  };

  TCustomLumorascreen* Surface = nullptr;
  // Called after every millisecond of virtual time.
  std::function<void(uint64_t now)> OnTick;

  Timer& MakeTimer() {
    timers_.push_back(std::make_unique<VirtualTimer>(*this));
    return *timers_.back();
  }

  // As a window does: what was asked to be repainted is painted when the show updates, and
  // nothing else.
  void InvalidateRect(const Rect& r) override {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    invalid_ = invalid_.Width() > 0 ? Bounds(invalid_, r) : r;
  }
  void UpdateNow() override {
    if (!Surface || invalid_.Width() <= 0) return;
    const Rect area = invalid_;
    invalid_ = {};
    Surface->PaintNow(area);
    ++paints_;
  }
  // How many paints there have been: the paint buffer is as it was while this stays.
  uint64_t Paints() const { return paints_; }
  // The in-place frame loop waits here: a millisecond passes.
  void ProcessMessages() override { Advance(1); }
  uint32_t TickCount() override { return static_cast<uint32_t>(now_); }
  MainThreadQueue& Queue() override { return queue_; }
  uint64_t Now() const { return now_; }

  // Moves the clock on by ms milliseconds, firing the timers that fall due.
  void Advance(uint64_t ms) {
    for (uint64_t i = 0; i < ms; ++i) {
      ++now_;
      for (size_t t = 0; t < timers_.size(); ++t) {
        VirtualTimer& timer = *timers_[t];
        if (timer.enabled_ && now_ >= timer.due_) {
          timer.due_ = now_ + std::max<uint32_t>(timer.interval_, 1);
          if (timer.OnTimer) timer.OnTimer();
        }
      }
      if (OnTick) OnTick(now_);
    }
  }

 private:
  uint64_t now_ = 0;
  Rect invalid_{};
  uint64_t paints_ = 0;
  std::vector<std::unique_ptr<VirtualTimer>> timers_;
  MainThreadQueue queue_;
};

}  // namespace lumora
