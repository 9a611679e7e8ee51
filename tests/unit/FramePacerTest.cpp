#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "slideshow/FramePacer.h"

namespace lumora {
namespace {

// A run on a virtual clock: each frame takes work(k) ms to build and show, then the loop
// waits for the next one's due time. Returns when each frame was shown.
template <typename Work>
std::vector<double> PacedRun(int frames, double delay, double period, double vblank, Work work) {
  FramePacer pacer;
  double now = 0;
  std::vector<double> shown{now};
  pacer.Start(now, delay, period, vblank);
  for (int k = 1; k < frames; ++k) {
    now = pacer.Next(now);  // waited until due
    now += work(k);
    shown.push_back(now);
  }
  return shown;
}

TEST(FramePacer, TenThousandFramesKeepTheirScheduleWithoutDrift) {
  constexpr double kWork = 2.5;
  struct Case {
    double delay, period, vblank;
  };
  for (const Case c : {Case{30, 0, 0}, Case{30, 1000.0 / 60, 3.3}, Case{20, 1000.0 / 144, 1}}) {
    const std::vector<double> shown = PacedRun(10000, c.delay, c.period, c.vblank, [](int) { return kWork; });
    for (size_t k = 0; k < shown.size(); ++k) {
      // Within one refresh of the frame's own time, however long the run (a frame due a
      // hundredth of a refresh after one is built at it).
      const double error = shown[k] - kWork * (k > 0) - static_cast<double>(k) * c.delay;
      ASSERT_GE(error, -c.period / 100 - 1e-6) << k;
      ASSERT_LE(error, c.period + 1e-6) << k;
      if (c.period > 0 && k > 0) {
        // Built right after a refresh.
        const double phase = std::fmod(shown[k] - kWork - c.vblank, c.period);
        ASSERT_TRUE(phase < 1e-6 || c.period - phase < 1e-6) << k;
      }
    }
  }
}

TEST(FramePacer, FramesFasterThanTheDisplayComeOncePerRefresh) {
  const double period = 1000.0 / 60;
  const std::vector<double> shown = PacedRun(10000, 1, period, 5, [](int) { return 4.0; });
  for (size_t k = 2; k < shown.size(); ++k) ASSERT_NEAR(shown[k] - shown[k - 1], period, 1e-6) << k;
}

TEST(FramePacer, ALateFrameIsNotFollowedByABurst) {
  for (const double period : {0.0, 1000.0 / 60}) {
    const std::vector<double> shown = PacedRun(200, 30, period, 0, [](int k) { return k == 50 ? 150.0 : 2.0; });
    for (size_t k = 51; k < shown.size(); ++k)
      EXPECT_GE(shown[k] - shown[k - 1], 30 - period - 1e-6) << k << " at a refresh period of " << period;
    // And the show goes on at its pace from there.
    EXPECT_NEAR(shown[199] - shown[60], 139 * 30.0, period + 1e-6);
  }
}

}  // namespace
}  // namespace lumora
