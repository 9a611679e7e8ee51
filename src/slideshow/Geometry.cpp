/*
 * Fits one rectangle's proportions into another: the tighter side is filled, the other scaled by
 * MulDiv.
 */
#include "slideshow/Geometry.h"

namespace lumora {

Rect FitRect(const Rect& a, const Rect& b) {
  const int32_t aw = a.Width(), ah = a.Height(), bw = b.Width(), bh = b.Height();
  int32_t w, h;
  // For 4 x 3 in 1920 x 1080, 360 is not above 480: height 1080, width 1440, left 240.
  if (static_cast<double>(bh) / ah > static_cast<double>(bw) / aw) {
    w = bw;
    h = MulDiv(ah, bw, aw);
  } else {
    h = bh;
    w = MulDiv(aw, bh, ah);
  }
  const int32_t left = b.Left + (bw - w) / 2, top = b.Top + (bh - h) / 2;
  return {left, top, left + w, top + h};
}

}  // namespace lumora
