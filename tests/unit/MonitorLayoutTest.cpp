/*
 * Checks which windows a show opens for a given set of monitors and a layout choice. A single
 * table gives the monitors, the layout and the expected plan, and one loop compares bounds, order
 * and whether each window runs the show.
 */
#include <gtest/gtest.h>

#include "host/MonitorLayout.h"

namespace lumora {
namespace {

using Plan = std::vector<ShowWindowPlan>;
// Any other number must act like kEach; the table tries 7.
constexpr int32_t kEach = 0, kPrimary = 1, kSpan = 2;

TEST(MonitorLayout, WindowsForEveryDeskAndLayout) {
  // Edges are left, top, right, bottom in desktop coordinates, negative when left of or above the
  // primary. small is 1280 by 1024 and sits 200 lower.
  const Rect hd{0, 0, 1920, 1080}, right{1920, 0, 3840, 1080}, below{0, 1080, 1920, 2160},
      small{1920, 200, 3200, 1224}, leftHiDpi{-3840, -1080, 0, 1080}, above{0, -1440, 2560, 0};
  // The flag of a monitor marks the primary; the flag of a planned window says whether it runs the
  // show or stays black. Spanning takes the box around all monitors: hd and small give 3200 by
  // 1224, including corners no monitor shows.
  struct Case {
    const char* name;
    std::vector<MonitorInfo> monitors;
    int32_t layout;
    Plan want;
  } cases[] = {
      {"one monitor, each layout the same", {{hd, true}}, kEach, {{hd, true}}},
      {"one monitor, primary only", {{hd, true}}, kPrimary, {{hd, true}}},
      {"one monitor, span", {{hd, true}}, kSpan, {{hd, true}}},
      {"two side by side", {{hd, true}, {right, false}}, kEach, {{hd, true}, {right, true}}},
      {"primary listed second comes first", {{right, false}, {hd, true}}, kEach, {{hd, true}, {right, true}}},
      {"stacked, others black", {{hd, true}, {below, false}}, kPrimary, {{hd, true}, {below, false}}},
      {"stacked, spanned", {{hd, true}, {below, false}}, kSpan, {{{0, 0, 1920, 2160}, true}}},
      {"different sizes, spanned", {{hd, true}, {small, false}}, kSpan, {{{0, 0, 3200, 1224}, true}}},
      {"4K left of the primary, negative", {{hd, true}, {leftHiDpi, false}}, kEach, {{hd, true}, {leftHiDpi, true}}},
      {"4K left, spanned", {{hd, true}, {leftHiDpi, false}}, kSpan, {{{-3840, -1080, 1920, 1080}, true}}},
      {"three, one above", {{above, false}, {hd, true}, {right, false}}, kPrimary,
       {{hd, true}, {above, false}, {right, false}}},
      {"unknown layout is each", {{hd, true}, {right, false}}, 7, {{hd, true}, {right, true}}},
      {"no primary: the first", {{right, false}, {hd, false}}, kPrimary, {{right, true}, {hd, false}}},
      {"empty monitor left out", {{hd, true}, {{5, 5, 5, 900}, false}}, kEach, {{hd, true}}},
      {"no monitors, no windows", {}, kEach, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Plan got = PlanShowWindows(c.monitors, c.layout);
    // Stops this test before the loop below could index past the end of the expected plan.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Bounds, c.want[i].Bounds) << "window " << i;
      EXPECT_EQ(got[i].RunsShow, c.want[i].RunsShow) << "window " << i;
    }
  }
}

}  // namespace
}  // namespace lumora
