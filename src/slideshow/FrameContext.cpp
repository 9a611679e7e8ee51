#include "slideshow/FrameContext.h"

#include "slideshow/Geometry.h"

namespace lumora {

namespace {

// The fold band: half the reveal at first, then a tenth of the side, then half what remains.
int32_t FoldBand(int32_t reveal, int32_t side) {
  if (reveal < side / 5) return reveal / 2;
  if (side < reveal + side / 5) return (side - reveal) / 2;
  return side / 10;
}

}  // namespace

FrameContext MakeFrameContext(int32_t w, int32_t h, int32_t progress, int32_t step) {
  FrameContext c;
  c.W = w;
  c.H = h;
  c.p = progress;
  c.Step = step;
  // The longer side is scaled by p / 100 and the shorter one follows in proportion.
  if (w >= h) {
    c.X = MulDiv(w, progress, 100);
    c.Y = MulDiv(c.X, h, w);
    c.M = MulDiv(w, step, 90);
  } else {
    c.Y = MulDiv(h, progress, 100);
    c.X = MulDiv(c.Y, w, h);
    c.M = MulDiv(h, step, 90);
  }
  c.hX = c.X / 2;
  c.hY = c.Y / 2;
  c.hW = w / 2;
  c.hH = h / 2;
  c.cL = (w - c.X) / 2;
  c.cR = (w + c.X) / 2;
  c.cT = (h - c.Y) / 2;
  c.cB = (h + c.Y) / 2;
  c.E = FoldBand(c.X, w);
  c.F = FoldBand(c.Y, h);
  return c;
}

}  // namespace lumora
