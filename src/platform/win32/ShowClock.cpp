#include "platform/win32/ShowClock.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "system/Timer.h"

namespace lumora::win32 {

namespace {

struct Clock {
  double Rate = 1;
  double OriginMs = 0;  // of the steady count, where the two clocks agree
  uint64_t OriginTicks = 0;
};

double SteadyMs() {
  LARGE_INTEGER now{}, frequency{};
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

const Clock& TheClock() {
  static const Clock clock = [] {
    Clock c;
    c.Rate = TestClockRate();
    c.OriginMs = SteadyMs();
    c.OriginTicks = GetTickCount64();
    return c;
  }();
  return clock;
}

// The system's milliseconds the machine slept through, and when it went to sleep (< 0: awake):
// from then until it is told it woke, the show's clock stands still.
std::atomic<double> asleepMs{0};
std::atomic<double> sleptAt{-1};

// The system's milliseconds of the steady count, or of the tick count, the show has been awake.
double Awake(double systemMs, double steadyNow) {
  const double at = sleptAt.load(std::memory_order_relaxed);
  const double stood = at >= 0 ? std::max(steadyNow - at, 0.0) : 0.0;
  return systemMs - asleepMs.load(std::memory_order_relaxed) - stood;
}

}  // namespace

double ClockRate() { return TheClock().Rate; }

double ShowTime(double systemMs) {
  const Clock& c = TheClock();
  const double awake = sleptAt.load(std::memory_order_relaxed) >= 0 || asleepMs.load(std::memory_order_relaxed) != 0
                           ? Awake(systemMs, SteadyMs())
                           : systemMs;
  return c.Rate == 1 ? awake : c.OriginMs + (awake - c.OriginMs) * c.Rate;
}

double SystemSpan(double showMs) { return showMs / TheClock().Rate; }

uint32_t ShowTicks() {
  const Clock& c = TheClock();
  const double awake = Awake(static_cast<double>(GetTickCount64()), SteadyMs());
  const uint64_t now = static_cast<uint64_t>(std::max(awake, 0.0));
  if (c.Rate == 1) return static_cast<uint32_t>(now);
  return static_cast<uint32_t>(c.OriginTicks + static_cast<uint64_t>(static_cast<double>(now - c.OriginTicks) * c.Rate));
}

void ShowClockSleeps() {
  double awake = -1;
  sleptAt.compare_exchange_strong(awake, SteadyMs());
}

void ShowClockWakes() {
  const double now = SteadyMs();
  const double at = sleptAt.load();
  if (at < 0) return;
  asleepMs.store(asleepMs.load() + std::max(now - at, 0.0));
  sleptAt.store(-1);
}

}  // namespace lumora::win32
