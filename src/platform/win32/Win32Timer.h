// A window timer: WM_TIMER with the timer's id arrives at the window, which calls Fire.
#pragma once

#include <windows.h>

#include <algorithm>

#include "system/Timer.h"

namespace lumora {

class Win32Timer : public Timer {
 public:
  Win32Timer(HWND hwnd, UINT_PTR id) : hwnd_(hwnd), id_(id) {}
  ~Win32Timer() override { KillTimer(hwnd_, id_); }
  void SetInterval(uint32_t ms) override {
    interval_ = ms;
    if (enabled_) SetTimer(hwnd_, id_, std::max<uint32_t>(interval_, USER_TIMER_MINIMUM), nullptr);
  }
  void SetEnabled(bool on) override {
    enabled_ = on;
    if (on) SetTimer(hwnd_, id_, std::max<uint32_t>(interval_, USER_TIMER_MINIMUM), nullptr);
    else KillTimer(hwnd_, id_);
  }
  bool Enabled() const override { return enabled_; }
  UINT_PTR Id() const { return id_; }
  void Fire() {
    if (enabled_ && OnTimer) OnTimer();
  }

 private:
  HWND hwnd_;
  UINT_PTR id_;
  uint32_t interval_ = 1000;
  bool enabled_ = false;
};

}  // namespace lumora
