// A message-driven timer of the platform: fires its handler on the main thread every
// interval while enabled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lumora {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(uint32_t ms) = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
  std::function<void()> OnTimer;
};

}  // namespace lumora
