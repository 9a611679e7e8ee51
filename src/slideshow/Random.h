// The process-wide pseudo-random generator: one sequence for the whole saver, reseeded from
// the clock where the show asks for it, and seedable for tests and tools.
#pragma once

#include <cstdint>
#include <functional>

namespace lumora {

void SeedRandom(uint32_t seed);
void SeedRandomFromClock();
// The clock that SeedRandomFromClock reads; a virtual clock makes a recorded show repeatable.
// Empty: the system clock.
void SetRandomClock(std::function<uint32_t()> clock);
// Uniform in 0 .. n - 1; 0 when n is 0 or 1 (or negative).
int32_t Random(int32_t n);

}  // namespace lumora
