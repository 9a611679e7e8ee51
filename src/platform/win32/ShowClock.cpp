#include "platform/win32/ShowClock.h"

#include <windows.h>

#include "system/Timer.h"

namespace lumora::win32 {

namespace {

struct Clock {
  double Rate = 1;
  double OriginMs = 0;  // of the steady count, where the two clocks agree
  uint64_t OriginTicks = 0;
};

const Clock& TheClock() {
  static const Clock clock = [] {
    Clock c;
    c.Rate = TestClockRate();
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    c.OriginMs = static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
    c.OriginTicks = GetTickCount64();
    return c;
  }();
  return clock;
}

}  // namespace

double ClockRate() { return TheClock().Rate; }

double ShowTime(double systemMs) {
  const Clock& c = TheClock();
  return c.Rate == 1 ? systemMs : c.OriginMs + (systemMs - c.OriginMs) * c.Rate;
}

double SystemSpan(double showMs) { return showMs / TheClock().Rate; }

uint32_t ShowTicks() {
  const Clock& c = TheClock();
  if (c.Rate == 1) return GetTickCount();
  const uint64_t now = GetTickCount64();
  return static_cast<uint32_t>(c.OriginTicks + static_cast<uint64_t>(static_cast<double>(now - c.OriginTicks) * c.Rate));
}

}  // namespace lumora::win32
