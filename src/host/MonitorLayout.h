// Which show windows cover which monitors: from the system's monitor list and the show's
// layout setting to one window rectangle each, and whether that window runs a slideshow.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/Geometry.h"

namespace lumora {

// Bounds in virtual-screen coordinates, physical pixels; monitors left of or above the primary
// one have negative ones.
struct MonitorInfo {
  Rect Bounds;
  bool Primary = false;
  bool operator==(const MonitorInfo&) const = default;
};

// The values of the MonitorLayout key.
enum class MonitorLayout : int32_t {
  EachMonitor = 0,  // every monitor its own slideshow
  PrimaryOnly = 1,  // the show on the primary monitor, the others black
  Span = 2,         // one slideshow over the whole virtual screen
};

struct ShowWindowPlan {
  Rect Bounds;
  bool RunsShow = true;  // false: a black window
  bool operator==(const ShowWindowPlan&) const = default;
};

// The primary monitor's window first: it asks for the password and its driver starts first.
// Monitors of no area are left out; an unknown layout value is EachMonitor; with one monitor
// every layout is the one window over it.
std::vector<ShowWindowPlan> PlanShowWindows(const std::vector<MonitorInfo>& monitors, int32_t layout);

}  // namespace lumora
