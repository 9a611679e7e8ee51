#include "slideshow/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace lumora {

void FramePacer::Start(double now, double delay, double period, double vblank) {
  delay_ = std::max(delay, 0.0);
  period_ = period > 0 ? period : 0;
  vblank_ = vblank;
  origin_ = now;
  count_ = 0;
  last_ = now;
}

double FramePacer::OnRefresh(double t) const {
  if (period_ <= 0) return t;
  // A time within a hundredth of a period after a refresh counts as that refresh.
  const double n = std::ceil((t - vblank_) / period_ - 0.01);
  return vblank_ + n * period_;
}

double FramePacer::Next(double now) {
  ++count_;
  double due = OnRefresh(origin_ + static_cast<double>(count_) * delay_);
  // One frame a refresh at most: a second one would hide the first.
  if (period_ > 0 && count_ > 1) due = std::max(due, OnRefresh(last_ + period_));
  // Shown after the next one was due (by more than a refresh where frames follow the display):
  // the count starts again from the frame shown late, the next one Delay after it.
  if (now > due + period_) {
    origin_ = now;
    count_ = 1;
    due = OnRefresh(now + delay_);
  }
  last_ = std::max(due, OnRefresh(now));
  return last_;
}

}  // namespace lumora
