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

// What the machine slept through, of the steady count and of the tick count, and when it went
// to sleep on each (< 0: awake): from then until it is told it woke, the show's clock stands.
std::atomic<double> asleepMs{0}, sleptAt{-1};
std::atomic<int64_t> asleepTicks{0}, sleptAtTicks{-1};
// The latest times given: a reading that raced a wake is never earlier than one given before.
std::atomic<double> latestMs{0};
std::atomic<uint64_t> latestTicks{0};

template <class T>
T NotEarlier(std::atomic<T>& latest, T t) {
  T seen = latest.load(std::memory_order_relaxed);
  while (t > seen && !latest.compare_exchange_weak(seen, t, std::memory_order_relaxed)) {
  }
  return std::max(t, seen);
}

}  // namespace

double ClockRate() { return TheClock().Rate; }

double ShowTime(double systemMs) {
  const Clock& c = TheClock();
  const double at = sleptAt.load(std::memory_order_relaxed), asleep = asleepMs.load(std::memory_order_relaxed);
  if (at < 0 && asleep == 0) return c.Rate == 1 ? systemMs : c.OriginMs + (systemMs - c.OriginMs) * c.Rate;
  const double awake = (at >= 0 ? std::min(systemMs, at) : systemMs) - asleep;
  return NotEarlier(latestMs, c.Rate == 1 ? awake : c.OriginMs + (awake - c.OriginMs) * c.Rate);
}

double SystemSpan(double showMs) { return showMs / TheClock().Rate; }

uint32_t ShowTicks() {
  const Clock& c = TheClock();
  const int64_t at = sleptAtTicks.load(std::memory_order_relaxed), asleep = asleepTicks.load(std::memory_order_relaxed);
  const int64_t system = static_cast<int64_t>(GetTickCount64());
  if (at < 0 && asleep == 0 && c.Rate == 1) return static_cast<uint32_t>(system);
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>((at >= 0 ? std::min(system, at) : system) - asleep, 0));
  const uint64_t show =
      c.Rate == 1 ? now : c.OriginTicks + static_cast<uint64_t>(static_cast<double>(now - c.OriginTicks) * c.Rate);
  return static_cast<uint32_t>(NotEarlier(latestTicks, show));
}

void ShowClockSleeps() {
  double awake = -1;
  if (sleptAt.compare_exchange_strong(awake, SteadyMs())) sleptAtTicks.store(static_cast<int64_t>(GetTickCount64()));
}

void ShowClockWakes() {
  const double at = sleptAt.load();
  if (at < 0) return;
  asleepMs.store(asleepMs.load() + std::max(SteadyMs() - at, 0.0));
  asleepTicks.store(asleepTicks.load() + std::max<int64_t>(static_cast<int64_t>(GetTickCount64()) - sleptAtTicks.load(), 0));
  sleptAtTicks.store(-1);
  sleptAt.store(-1);
}

}  // namespace lumora::win32
