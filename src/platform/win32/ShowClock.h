// The show's clock: the system's, or for tests one that runs N times as fast
// (LUMORA_TEST_CLOCK_RATE=N), so that days of turns pass in an hour: intervals, transitions,
// motion and frame times all read it. What the process logs keeps the system's ticks. The time
// the machine sleeps does not pass on it: a show wakes where it fell asleep.
#pragma once

#include <cstdint>

namespace lumora::win32 {

// 1 unless the environment asks for more (a whole number from 1 to 1000).
double ClockRate();
// The system's milliseconds (a steady count) as the show's, from the process's start on.
double ShowTime(double systemMs);
// The show's milliseconds from now on as the system's.
double SystemSpan(double showMs);
// The show's tick count in milliseconds, wrapping at 2^32 as the system's does.
uint32_t ShowTicks();
// The machine goes to sleep, and wakes: the show's clock stands still between (whatever runs
// after the wake and before the word of it). A second sleep before the wake, or a wake without
// a sleep, changes nothing.
void ShowClockSleeps();
void ShowClockWakes();

}  // namespace lumora::win32
