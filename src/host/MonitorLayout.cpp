#include "host/MonitorLayout.h"

#include <algorithm>

namespace lumora {

std::vector<ShowWindowPlan> PlanShowWindows(const std::vector<MonitorInfo>& monitors, int32_t layout) {
  std::vector<MonitorInfo> usable;
  for (const MonitorInfo& m : monitors)
    if (m.Bounds.Width() > 0 && m.Bounds.Height() > 0) usable.push_back(m);
  // The primary first, the rest as the system listed them; a list without a primary takes
  // its first monitor for it.
  std::stable_partition(usable.begin(), usable.end(), [](const MonitorInfo& m) { return m.Primary; });
  std::vector<ShowWindowPlan> plan;
  if (usable.empty()) return plan;
  if (layout == static_cast<int32_t>(MonitorLayout::Span)) {
    Rect all = usable.front().Bounds;
    for (const MonitorInfo& m : usable) all = Bounds(all, m.Bounds);
    plan.push_back({all, true});
    return plan;
  }
  const bool blackOthers = layout == static_cast<int32_t>(MonitorLayout::PrimaryOnly);
  for (size_t i = 0; i < usable.size(); ++i) plan.push_back({usable[i].Bounds, i == 0 || !blackOthers});
  return plan;
}

}  // namespace lumora
