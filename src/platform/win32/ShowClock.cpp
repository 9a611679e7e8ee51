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

// What the machine slept through of the steady count, and when it went to sleep (< 0: awake):
// from then until it is told it woke, the show's clock stands.
std::atomic<double> asleepMs{0}, sleptAt{-1};
// The latest time given: a reading that raced a wake is never earlier than one given before.
std::atomic<double> latestMs{0};

double NotEarlier(double t) {
  double seen = latestMs.load(std::memory_order_relaxed);
  while (t > seen && !latestMs.compare_exchange_weak(seen, t, std::memory_order_relaxed)) {
  }
  return std::max(t, seen);
}

bool EverSlept() { return sleptAt.load(std::memory_order_relaxed) >= 0 || asleepMs.load(std::memory_order_relaxed) != 0; }

}  // namespace

double ClockRate() { return TheClock().Rate; }

double ShowTime(double systemMs) {
  const Clock& c = TheClock();
  if (!EverSlept()) return c.Rate == 1 ? systemMs : c.OriginMs + (systemMs - c.OriginMs) * c.Rate;
  const double at = sleptAt.load(std::memory_order_relaxed);
  const double awake = (at >= 0 ? std::min(systemMs, at) : systemMs) - asleepMs.load(std::memory_order_relaxed);
  return NotEarlier(c.Rate == 1 ? awake : c.OriginMs + (awake - c.OriginMs) * c.Rate);
}

double SystemSpan(double showMs) { return showMs / TheClock().Rate; }

uint32_t ShowTicks() {
  const Clock& c = TheClock();
  if (c.Rate == 1 && !EverSlept()) return GetTickCount();
  // The show's time in the tick count's terms: both counts agree at the clock's origin.
  return static_cast<uint32_t>(c.OriginTicks + static_cast<uint64_t>(std::max(ShowTime(SteadyMs()) - c.OriginMs, 0.0)));
}

void ShowClockSleeps() {
  double awake = -1;
  sleptAt.compare_exchange_strong(awake, SteadyMs());
}

void ShowClockWakes() {
  const double at = sleptAt.load();
  if (at < 0) return;
  asleepMs.store(asleepMs.load() + std::max(SteadyMs() - at, 0.0));
  sleptAt.store(-1);
}

}  // namespace lumora::win32
