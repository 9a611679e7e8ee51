// When the frames of a transition are due: Delay apart, counted from the first so that the
// run does not drift, each on the display's next refresh where its period is known, so that
// no frame is shown twice or skipped. A frame that comes late starts the count afresh: the
// frames after it are not hurried to catch up.
#pragma once

#include <cstdint>

namespace lumora {

class FramePacer {
 public:
  // At the first frame, shown at now; times in milliseconds on one clock. period: the
  // display's refresh period, 0 when unknown; vblank: the time of one of its refreshes.
  void Start(double now, double delay, double period = 0, double vblank = 0);
  // After a frame that was shown by now: the time the next one is due (never before now).
  double Next(double now);

 private:
  double OnRefresh(double t) const;

  double origin_ = 0, delay_ = 0, period_ = 0, vblank_ = 0, last_ = 0;
  int64_t count_ = 0;
};

}  // namespace lumora
