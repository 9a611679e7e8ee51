#include "slideshow/Random.h"

#include <chrono>

namespace lumora {

namespace {
// A 32-bit linear congruential sequence; Random(n) takes the high bits, scaled to n.
uint32_t state = 1;
std::function<uint32_t()>& ClockSource() {
  static std::function<uint32_t()> clock;
  return clock;
}
}  // namespace

void SetRandomClock(std::function<uint32_t()> clock) { ClockSource() = std::move(clock); }

void SeedRandom(uint32_t seed) { state = seed; }

void SeedRandomFromClock() {
  if (ClockSource()) {
    SeedRandom(ClockSource()());
    return;
  }
  auto now = std::chrono::system_clock::now().time_since_epoch();
  SeedRandom(static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

int32_t Random(int32_t n) {
  state = state * 134775813u + 1u;
  if (n <= 1) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace lumora
