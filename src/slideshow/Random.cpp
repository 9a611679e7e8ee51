/*
 * Draws numbers from a 32-bit linear congruential state, seeded directly or from a clock that the
 * whole process shares and can replace.
 */
#include "slideshow/Random.h"

#include <chrono>

namespace lumora {

namespace {
std::function<uint32_t()>& ClockSource() {
  static std::function<uint32_t()> clock;
  return clock;
}
}  // namespace

void SetRandomClock(std::function<uint32_t()> clock) { ClockSource() = std::move(clock); }

uint32_t RandomSource::ClockSeed(uint32_t salt) {
  uint32_t clock = 0;
  if (ClockSource()) {
    clock = ClockSource()();
  } else {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    clock = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
  }
  return salt ? clock ^ (salt * 2654435761u) : clock;
}

int32_t RandomSource::operator()(int32_t n) {
  state_ = state_ * 134775813u + 1u;
  // The state has already stepped, so a draw with one choice still uses up a number of the
  // sequence.
  if (n <= 1) return 0;
  // The product's high half is always below n: state 0x80000000 with n = 10 gives 5.
  return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace lumora
