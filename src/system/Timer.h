// A message-driven timer of the platform: fires its handler on the main thread every
// interval while enabled.
#pragma once

#include <cstdint>
#include <cstdlib>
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

// For tests of long runs: how many times as fast as the system's the show's clock runs
// (LUMORA_TEST_CLOCK_RATE, a whole number from 1 to 1000; 1 when unset or anything else).
inline uint32_t TestClockRate() {
  const char* text = std::getenv("LUMORA_TEST_CLOCK_RATE");
  if (!text) return 1;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && n >= 1 && n <= 1000 ? static_cast<uint32_t>(n) : 1;
}

}  // namespace lumora
