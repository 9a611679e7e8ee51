/*
 * Pins down the integer arithmetic behind the transitions: rounding, fitting a picture into an
 * area, and the extents a frame derives from its size and progress.
 */
#include <gtest/gtest.h>

#include "slideshow/FrameContext.h"
#include "slideshow/Geometry.h"

namespace lumora {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(800, 37, 100), 296);
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(7, 1, 0), -1);
  // The product, 4 * 10^18, needs 64 bits before the division brings it back into range.
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 2000000000), 2000000000);
}

TEST(FitRect, KeepsProportionsAndCentres) {
  // Rects hold edges, not sizes: 200 x 100 halves to 100 x 50, leaving 25 above and below.
  EXPECT_EQ(FitRect({0, 0, 200, 100}, {0, 0, 100, 100}), (Rect{0, 25, 100, 75}));
  EXPECT_EQ(FitRect({0, 0, 100, 200}, {0, 0, 100, 100}), (Rect{25, 0, 75, 100}));
  EXPECT_EQ(FitRect({0, 0, 10, 10}, {5, 5, 105, 55}), (Rect{30, 5, 80, 55}));  // scales up too
}

TEST(FrameContext, DerivesRevealExtentsFromTheLongerSide) {
  FrameContext land = MakeFrameContext(800, 600, 37, 4);
  EXPECT_EQ(land.X, 296);
  EXPECT_EQ(land.Y, 222);
  EXPECT_EQ(land.M, 36);
  EXPECT_EQ(MakeFrameContext(800, 600, 37, 10).M, 89);
  FrameContext portrait = MakeFrameContext(600, 800, 37, 4);
  EXPECT_EQ(portrait.Y, 296);
  EXPECT_EQ(portrait.X, 222);
  FrameContext odd = MakeFrameContext(101, 77, 50, 4);
  EXPECT_EQ(odd.hW, 50);
  EXPECT_EQ(odd.hH, 38);
}

// At 90 percent of 800 the extent is 720 and the band 40, so its far edge is at 760.
TEST(FrameContext, FoldBandGrowsThenHoldsThenShrinks) {
  int lastFarEdge = 0;
  for (int p = 0; p <= 100; ++p) {
    FrameContext c = MakeFrameContext(800, 600, p, 4);
    if (c.X < 160) EXPECT_EQ(c.E, c.hX) << p;
    else if (c.X <= 640) EXPECT_EQ(c.E, 80) << p;
    else EXPECT_EQ(c.E, (800 - c.X) / 2) << p;
    EXPECT_GE(c.X + c.E, lastFarEdge) << p;  // the band's far edge never moves back
    lastFarEdge = c.X + c.E;
  }
}

}  // namespace
}  // namespace lumora
