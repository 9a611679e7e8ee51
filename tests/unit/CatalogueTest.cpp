#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "PixelTestSupport.h"
#include "slideshow/FrameRenderer.h"
#include "slideshow/Random.h"

namespace lumora {
namespace {

using test::Coded;
using test::CodedPicture;
using test::CodedTag;
using test::CodedX;
using test::CodedY;

struct Frames {
  Bitmap old, next, screen;
  FrameRenderer renderer;
  Frames(int w, int h) : old(CodedPicture(w, h, false)), next(CodedPicture(w, h, true)), screen(w, h) {}
  FrameRenderer::Changed Render(int style, int p, int step = 4) {
    return renderer.Render(screen, old, next, style, p, step);
  }
};

TEST(Catalogue, EveryStyleEndsOnTheNewFrame) {
  for (auto [w, h] : {std::pair{37, 23}, {23, 37}, {64, 64}}) {
    Frames f(w, h);
    for (int style = 1; style <= 127; ++style) {
      f.renderer.Random.Seed(static_cast<uint32_t>(style));
      f.Render(style, 100);
      EXPECT_TRUE(f.screen.SameContent(f.next)) << "style " << style << " " << w << "x" << h;
    }
  }
}

TEST(Catalogue, EveryStyleStartsOnTheOldFrameSaveTheListedPieces) {
  const int w = 37, h = 23, hW = w / 2, hH = h / 2;
  Frames f(w, h);
  for (int style = 1; style <= 127; ++style) {
    f.renderer.Random.Seed(static_cast<uint32_t>(style));
    f.Render(style, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TColor got = f.screen.Pixel(x, y);
        bool fromNew = false;  // what the non-final pieces show at 0
        switch (style) {
          case 12: fromNew = x == 0; break;
          case 13: fromNew = x == 0; break;
          case 29: fromNew = y == 0; break;
          case 30: fromNew = y == 0; break;
          case 55: fromNew = (x == 0 && y == 0) || (x == 0 && y == h - 1) || (x == w - 1 && y == h - 1); break;
          case 56: fromNew = x == 0 && y == 0; break;
          case 57: fromNew = (x == 0 && y <= hH) || (y == 0 && x >= hW - 1); break;
          default: break;
        }
        ASSERT_EQ(CodedTag(got), fromNew) << "style " << style << " at " << x << "," << y;
        if (!fromNew) {
          ASSERT_EQ(got, Coded(x, y, false));
          continue;
        }
        switch (style) {
          case 12: case 29: case 55: ASSERT_EQ(got, Coded(x, y, true)); break;
          case 13: ASSERT_LE(CodedX(got), hW); ASSERT_EQ(CodedY(got), y); break;
          case 30: ASSERT_LE(CodedY(got), hH); ASSERT_EQ(CodedX(got), x); break;
          case 56: ASSERT_LE(CodedX(got), hW); ASSERT_LE(CodedY(got), hH); break;
          case 57:
            if (y == 0 && x > 0) {
              ASSERT_EQ(got, Coded(x, hH, true)) << x;
            } else if (x == 0 && y > 0) {
              ASSERT_EQ(got, Coded(hW, y, true)) << y;
            }
            break;
        }
      }
  }
}

// Pieces at chosen positions: every destination pixel of a piece shows the part of its
// source rectangle that it stands for (a mirrored piece: the mirrored part); every pixel
// outside all pieces shows the old frame.
TEST(Catalogue, PiecesCopyTheirSourceRectangles) {
  struct Case {
    int style, p;
  } cases[] = {{1, 37}, {3, 50}, {4, 81}, {7, 20}, {9, 63}, {12, 45}, {13, 45}, {14, 30}, {15, 90},
               {16, 40}, {17, 60}, {20, 33}, {26, 70}, {30, 55}, {31, 10}, {32, 50}, {34, 75},
               {39, 42}, {41, 58}, {47, 25}, {51, 50}, {52, 66}, {54, 40}, {55, 71}, {56, 37}, {57, 52}};
  const int w = 41, h = 27;
  for (const Case& c : cases) {
    Frames f(w, h);
    f.Render(c.style, c.p);
    const Pieces pieces = PiecesOfStyle(c.style, MakeFrameContext(w, h, c.p, 4));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TColor got = f.screen.Pixel(x, y);
        // The last piece that covers the pixel is the one whose pixel shows.
        const Piece* top = nullptr;
        for (int i = 0; i < pieces.Count; ++i) {
          const Piece& pc = pieces.Items[static_cast<size_t>(i)];
          Rect d = pc.D;
          if (pc.MirrorH) d = {d.Left - 1, d.Top, d.Right + 1, d.Bottom};
          if (pc.MirrorV) d = {d.Left, d.Top - 1, d.Right, d.Bottom + 1};
          if (x >= d.Left && x < d.Right && y >= d.Top && y < d.Bottom) top = &pc;
        }
        const std::string where = "style " + std::to_string(c.style) + " p " + std::to_string(c.p) + " at " +
                                  std::to_string(x) + "," + std::to_string(y);
        if (!top || !CodedTag(got)) {
          // Uncovered, or covered by a piece whose source pixel lies outside the picture.
          ASSERT_EQ(got, Coded(x, y, false)) << where;
          continue;
        }
        const Rect& s = top->S;
        if (top->MirrorH || top->MirrorV) {
          ASSERT_GE(CodedX(got), std::max(s.Left, 0)) << where;
          ASSERT_LT(CodedX(got), std::min(s.Right, w)) << where;
          ASSERT_GE(CodedY(got), std::max(s.Top, 0)) << where;
          ASSERT_LT(CodedY(got), std::min(s.Bottom, h)) << where;
          continue;
        }
        const Rect& d = top->D;
        const double fx = double(s.Width()) / d.Width(), fy = double(s.Height()) / d.Height();
        const int kx = x - d.Left, ky = y - d.Top;
        ASSERT_GE(CodedX(got), s.Left + int(kx * fx)) << where;
        ASSERT_LT(CodedX(got), s.Left + int((kx + 1) * fx + 0.999999)) << where;
        ASSERT_GE(CodedY(got), s.Top + int(ky * fy)) << where;
        ASSERT_LT(CodedY(got), s.Top + int((ky + 1) * fy + 0.999999)) << where;
      }
  }
}

TEST(Catalogue, OddSizedQuarterSources) {
  const Pieces p = PiecesOfStyle(56, MakeFrameContext(101, 77, 50, 4));
  EXPECT_EQ(p.Items[0].S, (Rect{0, 0, 51, 39}));
  EXPECT_EQ(p.Items[1].S, (Rect{0, 39, 51, 77}));
  EXPECT_EQ(p.Items[2].S, (Rect{51, 39, 101, 77}));
  EXPECT_EQ(p.Items[3].S, (Rect{51, 0, 101, 39}));
}

TEST(Catalogue, TriangleGridCoversTheUpperLeftHalfOfEachCell) {
  Frames f(800, 600);
  f.Render(117, 50);
  for (auto [x, y] : {std::pair{5, 5}, {85, 5}, {5, 65}, {725, 545}, {40, 20}})
    EXPECT_TRUE(CodedTag(f.screen.Pixel(x, y))) << x << "," << y;
  for (auto [x, y] : {std::pair{75, 55}, {155, 115}, {79, 59}, {60, 50}})
    EXPECT_FALSE(CodedTag(f.screen.Pixel(x, y))) << x << "," << y;
}

TEST(Catalogue, RandomBlocksAtOnePercentAreSquaresOfSide24) {
  Frames f(800, 600);
  f.renderer.Random.Seed(5);
  f.Render(127, 1);
  // The new area is made of 24-pixel squares centred on the 12-pixel grid: it starts and
  // ends on grid lines, and runs at least 24 pixels except where the buffer's edge cuts it.
  int newPixels = 0;
  for (int y = 0; y < 600; ++y) {
    int runStart = -1;
    for (int x = 0; x <= 800; ++x) {
      const bool isNew = x < 800 && CodedTag(f.screen.Pixel(x, y));
      newPixels += isNew;
      if (isNew && runStart < 0) runStart = x;
      if (!isNew && runStart >= 0) {
        ASSERT_EQ(runStart % 12, 0) << y;
        ASSERT_EQ(x % 12 == 0 || x == 800, true) << y;
        if (runStart > 0 && x < 800) {
          ASSERT_GE(x - runStart, 24) << y;
        }
        runStart = -1;
      }
    }
  }
  EXPECT_GT(newPixels, 0);
  // A frame in which no grid point was chosen shows the old frame.
  Frames g(10, 10);  // 100 grid points, so about one frame in three chooses none
  g.renderer.Random.Seed(1);
  bool sawEmpty = false;
  for (int i = 0; i < 50 && !sawEmpty; ++i) {
    g.Render(127, 1);
    sawEmpty = g.screen.SameContent(g.old);
  }
  EXPECT_TRUE(sawEmpty);
}

// A whole frame made from the old one, whichever way each style lays its pixels, is the new
// frame drawn over the old one, for pictures of odd shapes too (sources clipped at the edges).
TEST(Catalogue, RenderIsTheFrameDrawnOverTheOld) {
  for (auto [w, h] : {std::pair{37, 23}, {23, 37}, {101, 7}}) {
    Frames f(w, h);
    for (int style = 1; style <= 127; ++style)
      for (int p : {1, 17, 50, 83, 99}) {
        f.screen.Fill(0x0000FF);
        f.renderer.Random.Seed(3);
        f.Render(style, p);
        Bitmap over = f.old;
        f.renderer.Random.Seed(3);
        f.renderer.Draw(over, f.next, style, p, 4);
        ASSERT_TRUE(over.SameContent(f.screen)) << "style " << style << " p " << p << " " << w << "x" << h;
      }
  }
}

// Every mask style in mid-run, on a small buffer with the seeded generator: each pixel is the
// old or the new one at its own place; the new area is neither empty nor whole at Progress 50
// and grows with Progress (but for the random blocks, drawn anew each frame); the same seed
// draws the same frame, and the random styles draw another for another seed; the shapes
// centred on an axis are mirror images across it.
TEST(Catalogue, MaskStylesInMidRun) {
  enum : unsigned { kRandom = 1, kRedrawn = 2, kMirrorX = 4, kMirrorY = 8 };
  std::map<int, unsigned> traits;
  for (int s : {65, 66, 67, 68, 76, 77, 78, 79, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 123, 124})
    traits[s] |= kRandom;
  traits[127] |= kRandom | kRedrawn;
  for (int s : {58, 59, 84, 85}) traits[s] |= kMirrorY;  // arcs about the middle row, the iris
  for (int s : {69, 70, 84, 85, 125, 126}) traits[s] |= kMirrorX;
  const int w = 48, h = 36;
  Frames f(w, h);
  for (int style = 58; style <= 127; ++style) {
    if (KindOfStyle(style) != StyleKind::Mask) continue;
    SCOPED_TRACE(style);
    const unsigned t = traits[style];
    std::vector<bool> before(static_cast<size_t>(w * h), false);
    for (int p : {30, 50, 70}) {
      f.renderer.Random.Seed(7);
      f.Render(style, p);
      const Bitmap frame = f.screen;
      // Laid at once, as drawn over the old frame.
      Bitmap over = f.old;
      f.renderer.Random.Seed(7);
      f.renderer.Draw(over, f.next, style, p, 4);
      ASSERT_TRUE(over.SameContent(frame)) << "p " << p;
      int covered = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const TColor got = frame.Pixel(x, y);
          const bool isNew = CodedTag(got);
          ASSERT_EQ(got, Coded(x, y, isNew)) << x << "," << y << " p " << p;
          covered += isNew;
          const size_t i = static_cast<size_t>(y * w + x);
          if (!(t & kRedrawn)) {
            ASSERT_TRUE(isNew || !before[i]) << "shrank at " << x << "," << y << " p " << p;
          }
          before[i] = isNew;
          if (t & kMirrorX) {
            ASSERT_EQ(isNew, CodedTag(frame.Pixel(w - 1 - x, y))) << x << "," << y;
          }
          if (t & kMirrorY) {
            ASSERT_EQ(isNew, CodedTag(frame.Pixel(x, h - 1 - y))) << x << "," << y;
          }
        }
      if (p == 50) {
        EXPECT_GT(covered, 0);
        EXPECT_LT(covered, w * h);
      }
      f.renderer.Random.Seed(7);
      f.Render(style, p);
      EXPECT_TRUE(f.screen.SameContent(frame)) << "p " << p;
      if (p == 50) {
        f.renderer.Random.Seed(8);
        f.Render(style, p);
        EXPECT_EQ(!f.screen.SameContent(frame), (t & kRandom) != 0);
      }
    }
  }
}

TEST(Catalogue, PixelStylesBlendAndSwing) {
  Frames f(30, 20);
  f.Render(118, 50);
  for (int x = 0; x < 30; ++x) {
    const uint8_t* o = f.old.Row(7) + 3 * x;
    const uint8_t* n = f.next.Row(7) + 3 * x;
    const uint8_t* s = f.screen.Row(7) + 3 * x;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(s[i], o[i] / 2 + n[i] / 2);
  }
  for (int style = 119; style <= 122; ++style) {
    f.Render(style, 0);
    EXPECT_TRUE(f.screen.SameContent(f.old)) << style;
  }
}

TEST(Catalogue, ChangedRectanglesAreThePiecesThenTheWhole) {
  Frames f(40, 30);
  FrameRenderer::Changed c = f.Render(54, 50);
  ASSERT_EQ(c.Count, 4);
  EXPECT_EQ(c.Rects[3], (Rect{40 - 10, 0, 40, 30}));
  c = f.Render(70, 50);
  ASSERT_EQ(c.Count, 1);
  EXPECT_EQ(c.Rects[0], (Rect{0, 0, 40, 30}));
}

}  // namespace
}  // namespace lumora
