// Pseudo-random sequences. Each show (its driver and the surface it drives) and each music
// player draws from a generator of its own, on the thread that owns it: no two threads share
// one, and a seeded run is repeatable.
#pragma once

#include <cstdint>
#include <functional>

namespace lumora {

class RandomSource {
 public:
  explicit RandomSource(uint32_t seed = 1) : state_(seed) {}
  void Seed(uint32_t seed) { state_ = seed; }
  // From the clock SetRandomClock gave, else the system's; generators seeded at once with
  // different salts draw different sequences.
  void SeedFromClock(uint32_t salt = 0) { Seed(ClockSeed(salt)); }
  static uint32_t ClockSeed(uint32_t salt = 0);
  // Uniform in 0 .. n - 1; 0 when n is 0 or 1 (or negative).
  int32_t operator()(int32_t n);

 private:
  uint32_t state_;  // a 32-bit linear congruential sequence; a draw takes its high bits
};

// The clock that SeedFromClock reads; a virtual clock makes a recorded show repeatable. Set
// before the shows start. Empty: the system clock.
void SetRandomClock(std::function<uint32_t()> clock);

}  // namespace lumora
