#include "host/MonitorLayout.h"

#include <algorithm>

namespace lumora {

std::vector<ShowWindowPlan> PlanShowWindows(const std::vector<MonitorInfo>& monitors, int32_t layout) {
  std::vector<MonitorInfo> usable;
  for (const MonitorInfo& m : monitors)
    if (m.Rect.Width() > 0 && m.Rect.Height() > 0) usable.push_back(m);
  // The primary first, the rest as the system listed them; a list without a primary takes
  // its first monitor for it.
  std::stable_partition(usable.begin(), usable.end(), [](const MonitorInfo& m) { return m.Primary; });
  std::vector<ShowWindowPlan> plan;
  if (usable.empty()) return plan;
  if (layout == static_cast<int32_t>(MonitorLayout::Span)) {
    ScreenRect all = usable.front().Rect;
    for (const MonitorInfo& m : usable) {
      all.Left = std::min(all.Left, m.Rect.Left);
      all.Top = std::min(all.Top, m.Rect.Top);
      all.Right = std::max(all.Right, m.Rect.Right);
      all.Bottom = std::max(all.Bottom, m.Rect.Bottom);
    }
    plan.push_back({all, true});
    return plan;
  }
  const bool blackOthers = layout == static_cast<int32_t>(MonitorLayout::PrimaryOnly);
  for (size_t i = 0; i < usable.size(); ++i) plan.push_back({usable[i].Rect, i == 0 || !blackOthers});
  return plan;
}

}  // namespace lumora
