// A window timer: WM_TIMER with the timer's id arrives at the window, which calls Fire.
#pragma once

#include <windows.h>

#include <algorithm>

#include "platform/win32/ShowClock.h"
#include "system/Timer.h"

namespace lumora {

class Win32Timer : public Timer {
 public:
  Win32Timer(HWND hwnd, UINT_PTR id) : hwnd_(hwnd), id_(id) {}
  ~Win32Timer() override { KillTimer(hwnd_, id_); }
  void SetInterval(uint32_t ms) override {
    interval_ = ms;
    if (enabled_) Set();
  }
  void SetEnabled(bool on) override {
    enabled_ = on;
    if (on) Set();
    else KillTimer(hwnd_, id_);
  }
  bool Enabled() const override { return enabled_; }
  // The interval is of the show's clock (faster in tests).
  void Set() {
    const UINT ms = static_cast<UINT>(win32::SystemSpan(interval_));
    SetTimer(hwnd_, id_, std::max<UINT>(ms, USER_TIMER_MINIMUM), nullptr);
  }
  // Stops counting until Set again, staying enabled.
  void Pause() {
    if (enabled_) KillTimer(hwnd_, id_);
  }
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
