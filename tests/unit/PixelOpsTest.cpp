#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "PixelTestSupport.h"
#include "slideshow/PixelOps.h"

namespace lumora {
namespace {

using test::CodedPicture;
using test::CodedX;
using test::CodedY;

TEST(PixelCopier, ScaledCopiesRepeatOrDropWholePixels) {
  const Bitmap src = CodedPicture(9, 7, true);
  PixelCopier copier;
  struct Case {
    Rect d, s;
  } cases[] = {
      {{0, 0, 9, 7}, {0, 0, 9, 7}},     // same size
      {{2, 1, 20, 15}, {3, 2, 6, 5}},   // magnified, clipped at the far edges
      {{-4, -3, 5, 4}, {0, 0, 9, 7}},   // shrunk, clipped at the near edges
      {{1, 1, 2, 6}, {0, 0, 9, 7}},     // squeezed into one column
  };
  for (const Case& c : cases) {
    Bitmap dst(9, 7, 0xFFFFFF);
    copier.Copy(dst, c.d, src, c.s);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool inside = x >= c.d.Left && x < c.d.Right && y >= c.d.Top && y < c.d.Bottom;
        if (!inside) {
          EXPECT_EQ(dst.Pixel(x, y), 0xFFFFFF) << x << "," << y;
          continue;
        }
        // The source pixel lies in the part of S that the destination pixel stands for.
        const double fx = double(c.s.Width()) / c.d.Width(), fy = double(c.s.Height()) / c.d.Height();
        const int kx = x - c.d.Left, ky = y - c.d.Top;
        const TColor got = dst.Pixel(x, y);
        EXPECT_GE(CodedX(got), c.s.Left + int(kx * fx)) << x << "," << y;
        EXPECT_LT(CodedX(got), c.s.Left + int((kx + 1) * fx + 0.999999)) << x << "," << y;
        EXPECT_GE(CodedY(got), c.s.Top + int(ky * fy)) << x << "," << y;
        EXPECT_LT(CodedY(got), c.s.Top + int((ky + 1) * fy + 0.999999)) << x << "," << y;
      }
  }
}

// Wide and narrowed copies (five pixels a step by byte shuffles where the processor has them) take
// the source pixel under each destination pixel's centre, to the byte.
TEST(PixelCopier, WideScaledCopiesTakeThePixelUnderEachCentre) {
  Bitmap src(301, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 301; ++x) src.SetPixel(x, y, TColor((uint32_t(x) * 7919u + uint32_t(y) * 104729u) & 0xFFFFFF));
  struct Case {
    Rect d, s;
  } cases[] = {
      {{0, 0, 903, 3}, {0, 0, 301, 3}},    // three times as wide
      {{5, 0, 400, 3}, {0, 0, 301, 3}},    // a third wider
      {{0, 0, 280, 3}, {0, 0, 301, 3}},    // a little narrower: some steps reach too far
      {{0, 0, 150, 3}, {0, 0, 301, 3}},    // half as wide: two loads a step
      {{3, 0, 175, 3}, {0, 0, 301, 3}},    // narrower, some steps within one load
      {{0, 0, 100, 3}, {0, 0, 301, 3}},    // a third as wide: none of them fit
      {{0, 0, 100, 3}, {290, 0, 301, 3}},  // from the row's last pixels
      {{0, 0, 30, 3}, {240, 0, 301, 3}},   // shrinking up to the row's end
  };
  PixelCopier copier;
  for (const Case& c : cases) {
    Bitmap dst(910, 3, 0x123456);
    copier.Copy(dst, c.d, src, c.s);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 910; ++x) {
        const int k = x - c.d.Left;
        const bool inside = k >= 0 && x < c.d.Right;
        const int sx = c.s.Left + int((2 * int64_t(k) + 1) * c.s.Width() / (2 * int64_t(c.d.Width())));
        ASSERT_EQ(dst.Pixel(x, y), inside ? src.Pixel(sx, y) : 0x123456) << c.d.Right << " at " << x << "," << y;
      }
  }
}

TEST(PixelCopier, SourceOutsideThePictureLeavesTheDestination) {
  const Bitmap src = CodedPicture(10, 4, true);
  Bitmap dst(10, 4, 0xFFFFFF);
  PixelCopier().Copy(dst, Rect{0, 0, 10, 4}, src, Rect{5, 0, 15, 4});
  for (int x = 0; x < 10; ++x) EXPECT_EQ(dst.Pixel(x, 2), x < 5 ? test::Coded(x + 5, 2, true) : 0xFFFFFF) << x;
}

TEST(PixelCopier, MirrorCopyRunsBackFromTheFarEdge) {
  const Bitmap src = CodedPicture(20, 3, true);
  Bitmap dst(20, 3, 0xFFFFFF);
  // Band (5, 0, 9, 3) showing (9, 0, 13, 3) flipped left-right: it covers columns 4 to 9,
  // and the source's first column stands at the band's far edge.
  PixelCopier().MirrorCopy(dst, {5, 0, 9, 3}, src, {9, 0, 13, 3}, true, false);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(dst.Pixel(x, 1) != 0xFFFFFF, x >= 4 && x <= 9) << x;
  EXPECT_EQ(CodedX(dst.Pixel(9, 1)), 9);
  EXPECT_EQ(CodedX(dst.Pixel(4, 1)), 12);
  for (int x = 5; x <= 9; ++x) EXPECT_LE(CodedX(dst.Pixel(x, 1)), CodedX(dst.Pixel(x - 1, 1)));
}

TEST(BlendFrames, DividesEachProductOnItsOwn) {
  for (int w : {1, 7, 33}) {  // below, around and above one vector of bytes
    Bitmap white(w, 2, 0xFFFFFF), other(w, 2, 0xFFFFFF);
    BlendFrames(white, other, 50);
    EXPECT_EQ(white.Pixel(w - 1, 1), 0xFEFEFE) << w;  // 127 + 127
  }
  Bitmap a(40, 3), b(40, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 40; ++x) {
      a.SetPixel(x, y, (x * 37 + y * 11) & 0xFFFFFF ? (x * 0x030507 + y * 0x112233) & 0xFFFFFF : 0);
      b.SetPixel(x, y, (x * 0x0B0D11 + y * 0x332211) & 0xFFFFFF);
    }
  for (int p : {0, 1, 33, 50, 99, 100}) {
    Bitmap s = a;
    BlendFrames(s, b, static_cast<uint8_t>(p));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 40; ++x)
        for (int i = 0; i < 3; ++i) {
          const int sa = a.Row(y)[3 * x + i], nb = b.Row(y)[3 * x + i];
          ASSERT_EQ(s.Row(y)[3 * x + i], sa * (100 - p) / 100 + nb * p / 100) << p << " " << x;
        }
  }
}

// Every pair of bytes at every position of the blend, through the vector loops (one high
// multiply a product) and the scalar tail alike.
TEST(BlendFrames, EveryPairOfBytesAtEveryPosition) {
  // 65 556 bytes: each pair (x, y) once, then a vector of 16 and a tail of 4 more.
  Bitmap a(21852, 1), b(21852, 1);
  for (int i = 0; i < 3 * 21852; ++i) {
    a.Row(0)[i] = static_cast<uint8_t>(i & 255);
    b.Row(0)[i] = static_cast<uint8_t>((i >> 8) & 255);
  }
  for (int p = 0; p <= 100; ++p) {
    Bitmap s = a;
    BlendFrames(s, b, static_cast<uint8_t>(p));
    for (int i = 0; i < 3 * 21852; ++i)
      ASSERT_EQ(s.Row(0)[i], a.Row(0)[i] * (100 - p) / 100 + b.Row(0)[i] * p / 100) << p << " at " << i;
  }
}

// Resizing keeps what fits and fills the rest, whether the bitmap grows into fresh memory or
// moves its rows within the memory it has (narrower, wider, taller, shorter, empty); the row
// padding and the spare bytes after the last pixel are zero either way.
TEST(BitmapResize, KeepsWhatFitsAndFillsTheRestInItsOwnMemoryOrNew) {
  Bitmap b = test::CodedPicture(40, 30, true);
  const std::pair<int, int> sizes[] = {{25, 20}, {38, 12}, {40, 30}, {13, 29}, {0, 5},
                                       {17, 3},  {39, 29}, {61, 44}, {7, 50}};
  TColor fill = 0x102030;
  for (auto [w, h] : sizes) {
    const Bitmap before = b;
    fill += 0x010101;
    b.Resize(w, h, fill);
    ASSERT_EQ(b.Width(), w);
    ASSERT_EQ(b.Height(), h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool kept = x < before.Width() && y < before.Height();
        ASSERT_EQ(b.Pixel(x, y), kept ? before.Pixel(x, y) : fill) << w << "x" << h << " at " << x << "," << y;
      }
      for (size_t i = 3 * static_cast<size_t>(w); i < b.Stride(); ++i) ASSERT_EQ(b.Row(y)[i], 0) << w << "x" << h;
    }
    for (size_t i = 0; i < 4; ++i) ASSERT_EQ(b.Data()[b.Stride() * static_cast<size_t>(h) + i], 0) << w << "x" << h;
  }
}

// A large bitmap freed leaves its memory for the next one that fits, which holds its own fill.
TEST(BitmapMemory, AFreedLargeBufferServesTheNextBitmapFilledAnew) {
  ReleaseKeptPixels();  // what earlier tests left would serve as well
  const uint8_t* freed = nullptr;
  {
    Bitmap a(1000, 700, 0x123456);
    freed = a.Data();
  }
  Bitmap b(990, 700, 0x654321);
  EXPECT_EQ(b.Data(), freed);
  for (auto [x, y] : {std::pair{0, 0}, {989, 699}, {500, 350}}) EXPECT_EQ(b.Pixel(x, y), 0x654321);
}

// In a tight address space the kept buffers are given back when a larger picture cannot get
// its memory, and they never take more than an eighth of the space.
TEST(BitmapMemory, KeptBuffersYieldToAPictureThatDoesNotFit) {
  ReleaseKeptPixels();
  SetPixelMemoryLimit(size_t(100) << 20);
  {
    Bitmap first(5000, 4000);  // 60 MB, kept when freed
  }
  EXPECT_GT(KeptPixelBytes(), size_t(50) << 20);
  Bitmap second(6000, 4000);  // 72 MB: fits only once the kept 60 MB are gone
  EXPECT_EQ(second.Width(), 6000);
  EXPECT_EQ(KeptPixelBytes(), 0u);
  EXPECT_THROW(Bitmap(6000, 1800), std::bad_alloc);  // what is in use is never taken
  SetPixelMemoryLimit(0);

  SetPixelAddressSpace(uint64_t(400) << 20);  // 50 MB of it may be kept
  {
    Bitmap a(4000, 2000), b(4000, 2000), c(4000, 2000);  // 24 MB each
  }
  EXPECT_LE(KeptPixelBytes(), size_t(50) << 20);
  EXPECT_GT(KeptPixelBytes(), 0u);
  SetPixelAddressSpace(uint64_t(1) << 40);
}

TEST(SwingFrame, ExtremesShowTheNewOrTheOldFrame) {
  const Bitmap next = CodedPicture(31, 17, true);
  const Bitmap old = CodedPicture(31, 17, false);
  Swinger swinger;
  Bitmap screen = old;
  swinger.Swing(screen, next, -1, -1, 0.0);
  EXPECT_TRUE(screen.SameContent(next));
  for (auto [cx, cy] : {std::pair{-1, -1}, {-1, 17}, {31, -1}, {31, 17}}) {
    screen = old;
    swinger.Swing(screen, next, cx, cy, std::numbers::pi / 2);
    EXPECT_TRUE(screen.SameContent(old)) << cx << "," << cy;
  }
  // Halfway about the top-left pivot: (10, 2) turns onto the new picture's (5, 9).
  screen = old;
  swinger.Swing(screen, next, -1, -1, std::numbers::pi / 4);
  EXPECT_EQ(screen.Pixel(10, 2), test::Coded(5, 9, true));
  EXPECT_FALSE(test::CodedTag(screen.Pixel(0, 16)));
  EXPECT_FALSE(test::CodedTag(screen.Pixel(30, 0)));
}

// The fast paths (a run per row, two or eight pixels at a time, in strips of columns whose
// edges runs cross) against the formula, pixel by pixel.
TEST(SwingFrame, EveryPixelFollowsTheTurnFormula) {
  for (auto [w, h] : {std::pair{53, 29}, std::pair{700, 90}, std::pair{2600, 7}}) {
    auto picture = [w, h](uint32_t seed) {
      Bitmap b(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, TColor((uint32_t(x) * 7919u + uint32_t(y) * 104729u + seed) & 0xFFFFFF));
      return b;
    };
    const Bitmap next = picture(1), old = picture(0x5A5A5A);
    Swinger swinger;
    for (auto [cx, cy] : {std::pair{-1, -1}, {-1, h}, {w, -1}, {w, h}})
      for (int p : {1, 13, 50, 77, 99}) {
        const double angle = (100 - p) * std::numbers::pi / 200;
        Bitmap screen = old;
        swinger.Swing(screen, next, cx, cy, angle);
        const double s = double(std::sin(static_cast<long double>(angle)));
        const double c = double(std::cos(static_cast<long double>(angle)));
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const int sx = cx + int(std::nearbyint((x - cx) * c - (y - cy) * s));
            const int sy = cy + int(std::nearbyint((x - cx) * s + (y - cy) * c));
            const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
            ASSERT_EQ(screen.Pixel(x, y), inside ? next.Pixel(sx, sy) : old.Pixel(x, y))
                << w << " wide, pivot " << cx << "," << cy << " p " << p << " at " << x << "," << y;
          }
      }
  }
}

}  // namespace
}  // namespace lumora
