// A timer that only records how it is set; the test fires it by calling OnTimer.
#pragma once

#include "system/Timer.h"

namespace lumora::test {

class ManualTimer final : public Timer {
 public:
  void SetInterval(uint32_t ms) override { interval = ms; }
  void SetEnabled(bool on) override { enabled = on; }
  bool Enabled() const override { return enabled; }
  uint32_t interval = 0;
  bool enabled = false;
};

}  // namespace lumora::test
