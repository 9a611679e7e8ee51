#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "slideshow/Motion.h"

namespace lumora {
namespace {

// The path as a table: pictures of every shape on a 1920x1080 screen, filled and fitted, at
// the zoom's limits and its default, over many seeds.
TEST(MotionPath, FramingsStayInsideMoveEvenlyAndZoomWithinTheLimits) {
  const Rect screen{0, 0, 1920, 1080};
  struct Case {
    int32_t pw, ph;
  } pictures[] = {{4000, 3000}, {1920, 1080}, {3000, 4000}, {8000, 2000}, {40, 30}, {1080, 1920}};
  for (const Case& p : pictures)
    for (bool fill : {true, false})
      for (int32_t zoom : {1, 12, 40, 0, 99})
        for (uint32_t seed = 1; seed <= 24; ++seed) {
          SCOPED_TRACE(testing::Message() << p.pw << "x" << p.ph << " fill " << fill << " zoom " << zoom << " seed " << seed);
          const Rect d = MotionDestination(p.pw, p.ph, screen, fill, true);
          const MotionPath path(p.pw, p.ph, d, zoom, seed);
          const double aspect = double(d.Width()) / d.Height(), keep = 1 - std::clamp(zoom, 1, 40) / 100.0;
          double minW = 1e9, maxW = 0;
          std::vector<Framing> f;
          for (int k = 0; k <= 200; ++k) f.push_back(path.At(k / 200.0));
          for (const Framing& g : f) {
            ASSERT_GE(g.X, -1e-9);
            ASSERT_GE(g.Y, -1e-9);
            ASSERT_LE(g.X + g.W, p.pw + 1e-9);
            ASSERT_LE(g.Y + g.H, p.ph + 1e-9);
            ASSERT_NEAR(g.W / g.H, aspect, 1e-9 * aspect);
            minW = std::min(minW, g.W);
            maxW = std::max(maxW, g.W);
          }
          ASSERT_NEAR(minW / maxW, keep, 1e-9);
          // The largest framing touches two opposite sides of the picture: nothing is left
          // unused that could have been shown, and filling leaves no border.
          ASSERT_TRUE(std::abs(maxW - p.pw) < 1e-6 || std::abs(maxW / aspect - p.ph) < 1e-6);
          if (!fill) {
            // The fitted place keeps the picture's shape to the pixel.
            ASSERT_LE(std::abs(double(d.Width()) / d.Height() - double(p.pw) / p.ph), 2.0 / std::min(d.Width(), d.Height()));
          }
          // Even pace in the middle (the same step from frame to frame), easing at the ends.
          for (int k = 30; k < 170; ++k) {
            ASSERT_NEAR(f[k + 1].X - f[k].X, f[k].X - f[k - 1].X, 1e-6);
            ASSERT_NEAR(f[k + 1].W - f[k].W, f[k].W - f[k - 1].W, 1e-6);
          }
          ASSERT_LT(std::abs(f[1].W - f[0].W), std::abs(f[100].W - f[99].W) / 5 + 1e-12);
        }
}

TEST(MotionPath, PlacesFilledOrFittedAsTheShowFitsPictures) {
  const Rect screen{0, 0, 1920, 1080};
  EXPECT_EQ(MotionDestination(40, 30, screen, true, false), screen);  // filling: always the screen
  EXPECT_EQ(MotionDestination(40, 30, screen, false, false), (Rect{940, 525, 980, 555}));
  EXPECT_EQ(MotionDestination(40, 30, screen, false, true), (Rect{240, 0, 1680, 1080}));
  EXPECT_EQ(MotionDestination(3000, 4000, screen, false, false), (Rect{555, 0, 1365, 1080}));
}

TEST(MotionPath, PortraitsOnALandscapeScreenPanDownTheirHeight) {
  const Rect screen{0, 0, 1920, 1080};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    const MotionPath path(3000, 4000, screen, 12, seed);
    EXPECT_NEAR(path.Start().Y, 0, 1e-9);
    EXPECT_NEAR(path.End().Y + path.End().H, 4000, 1e-9);
    // Down the picture at least most of the room there is.
    EXPECT_GT(path.End().Y - path.Start().Y, 0.8 * (4000 - 3000 * 1080.0 / 1920));
  }
}

// A point of the picture moves one way across the screen, whichever path.
TEST(MotionPath, APointMovesOneWay) {
  const Rect screen{0, 0, 1920, 1080};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    const MotionPath path(4000, 3000, screen, 30, seed);
    for (double px : {100.0, 2000.0, 3900.0}) {
      double last = 0, direction = 0;
      for (int k = 0; k <= 100; ++k) {
        const Framing f = path.At(k / 100.0);
        const double x = (px - f.X) / f.W * 1920;
        if (k > 0) {
          const double step = x - last;
          if (direction == 0 && std::abs(step) > 1e-9) direction = step;
          ASSERT_GE(step * direction, -1e-9) << seed << " " << px << " at " << k;
        }
        last = x;
      }
    }
  }
}

TEST(MotionPath, KeepsThePictureLargeEnoughForTheClosestFramingOnly) {
  int32_t w = 0, h = 0;
  MotionKeptSize(8000, 6000, 1920, 1080, 12, w, h);  // a 48-megapixel photo
  EXPECT_NEAR(w, 1920 * 8000 / (8000 * 0.88), 2);
  EXPECT_NEAR(h, 6000.0 * w / 8000, 1);
  MotionKeptSize(1600, 1200, 1920, 1080, 12, w, h);  // smaller than needed: as it is
  EXPECT_EQ(w, 1600);
  EXPECT_EQ(h, 1200);
  MotionKeptSize(3000, 4000, 1920, 1080, 40, w, h);  // a portrait filling, zooming far:
  EXPECT_NEAR(w, 1920 * kMaxStep, 2);                 // the farthest framing sets the limit
}

Bitmap LineAt(int w, int h, int column) {
  Bitmap b(w, h, 0);
  for (int y = 0; y < h; ++y) b.SetPixel(column, y, 0xFFFFFF);
  return b;
}

double Centroid(const Bitmap& b, int y) {
  double sum = 0, weighted = 0;
  for (int x = 0; x < b.Width(); ++x) {
    const double v = b.Pixel(x, y) & 0xFF;
    sum += v;
    weighted += v * (x + 0.5);
  }
  return weighted / sum;
}

// A framing moved by a fraction of a pixel moves what is drawn by that fraction (no
// whole-pixel steps), enlarging, one to one and shrinking.
TEST(FramingRenderer, FractionalFramingsMoveThePictureByFractions) {
  const Bitmap picture = LineAt(400, 4, 200);
  FramingRenderer renderer;
  for (double scale : {0.8, 1.0, 1.25, 1.5}) {
    const int dw = static_cast<int>(400 / scale / 2);
    for (double shift : {0.0, 0.2, 0.4, 0.5, 0.75, 1.3}) {
      Bitmap out(dw, 4, 0x123456);
      const double x0 = 100 + shift;
      renderer.Draw(out, {0, 0, dw, 4}, picture, {x0, 0, dw * scale, 4 * scale});
      // The line's centre (200.5 in the picture) lands at (200.5 - x0) / scale.
      EXPECT_NEAR(Centroid(out, 1), (200.5 - x0) / scale, 0.08) << scale << " " << shift;
    }
  }
}

TEST(FramingRenderer, KeepsColoursAndCopiesAWholePixelFramingExactly) {
  FramingRenderer renderer;
  const Bitmap flat(97, 61, 0x3C7FE1);
  for (double scale : {0.37, 1.0, 1.21, 1.9}) {
    Bitmap out(40, 25, 0);
    renderer.Draw(out, {0, 0, 40, 25}, flat, {3.3, 2.1, 40 * scale, 25 * scale});
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(out.Pixel(x, y), 0x3C7FE1u) << scale;
  }
  Bitmap picture(50, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) picture.SetPixel(x, y, TColor((x * 37 + y * 101) & 0xFFFFFF));
  Bitmap out(30, 20, 0x777777);
  renderer.Draw(out, {5, 4, 25, 14}, picture, {7, 3, 20, 10});
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool inside = x >= 5 && x < 25 && y >= 4 && y < 14;
      ASSERT_EQ(out.Pixel(x, y), inside ? picture.Pixel(x - 5 + 7, y - 4 + 3) : 0x777777u) << x << "," << y;
    }
  // Drawn with a picture kept at half its size, the framing in the picture's own pixels.
  Bitmap half(25, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 25; ++x) half.SetPixel(x, y, picture.Pixel(2 * x, 2 * y));
  Bitmap fromHalf(10, 5, 0);
  renderer.Draw(fromHalf, {0, 0, 10, 5}, half, {4, 6, 20, 10}, 0.5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(fromHalf.Pixel(x, y), half.Pixel(x + 2, y + 3));
}

// Bands drawn by renderers of their own make the frame one renderer draws.
TEST(FramingRenderer, BandsMakeTheWholeFrame) {
  Bitmap picture(301, 207);
  for (int y = 0; y < 207; ++y)
    for (int x = 0; x < 301; ++x) picture.SetPixel(x, y, TColor((x * 7919 + y * 104729) & 0xFFFFFF));
  const Framing framing{10.3, 7.7, 260.4, 180.2};
  Bitmap whole(220, 160, 0x10), bands(220, 160, 0x10);
  FramingRenderer one, top, bottom;
  one.Draw(whole, {3, 2, 213, 155}, picture, framing);
  top.Draw(bands, {3, 2, 213, 155}, picture, framing, 1, {0, 0, 220, 71});
  bottom.Draw(bands, {3, 2, 213, 155}, picture, framing, 1, {0, 71, 220, 160});
  EXPECT_TRUE(whole.SameContent(bands));
}

}  // namespace
}  // namespace lumora
