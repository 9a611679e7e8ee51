#include <gtest/gtest.h>

#include <vector>

#include "slideshow/MaskBuilders.h"
#include "slideshow/Random.h"

namespace lumora {
namespace {

template <typename Build>
Mask Built(int w, int h, Build build) {
  Mask m;
  m.Reset(w, h);
  build(m);
  m.Normalize();
  return m;
}

int Count(const Mask& m) {
  int n = 0;
  for (int y = 0; y < m.Height(); ++y)
    for (const Mask::Span& s : m.RowSpans(y)) n += s.End - s.Begin;
  return n;
}

TEST(Mask, RectanglesAreSortedClippedAndMerged) {
  Mask m;
  m.Reset(10, 4);
  m.AddRect(8, 3, 2, 1);     // reversed: (2, 1, 8, 3)
  m.AddRect(7, 1, 20, 2);    // overlaps and runs off the right edge
  m.AddRect(-5, -5, 1, 10);  // column 0, all rows
  m.AddRect(4, 0, 4, 4);     // empty
  m.Normalize();
  EXPECT_EQ(Count(m), 1 + 9 + 7 + 1);  // rows 0 and 3: column 0; row 1: all but 1; row 2: 0 and 2..7
  EXPECT_TRUE(m.Contains(9, 1));
  EXPECT_FALSE(m.Contains(9, 2));
  EXPECT_EQ(m.RowSpans(2).size(), 2u);  // (0,1) and (2,8)
}

TEST(Mask, IntersectionAndExclusiveOr) {
  Mask a, b;
  a.Reset(10, 1);
  b.Reset(10, 1);
  a.AddRect(0, 0, 6, 1);
  b.AddRect(4, 0, 8, 1);
  b.AddRect(9, 0, 10, 1);
  a.Normalize();
  b.Normalize();
  Mask x = a;
  x.XorWith(b);
  ASSERT_EQ(x.RowSpans(0).size(), 3u);
  EXPECT_EQ(x.RowSpans(0)[0].End, 4);
  EXPECT_EQ(x.RowSpans(0)[1].Begin, 6);
  EXPECT_EQ(x.RowSpans(0)[2].Begin, 9);
  a.IntersectWith(b);
  ASSERT_EQ(a.RowSpans(0).size(), 1u);
  EXPECT_EQ(a.RowSpans(0)[0].Begin, 4);
  EXPECT_EQ(a.RowSpans(0)[0].End, 6);
}

// Rows alike over whole bands share their spans; combining, and adding after combining, must
// still give each row its own set: checked pixel by pixel against the rectangles themselves.
TEST(Mask, RowsAlikeOverBandsCombineAndGrowAsTheirOwn) {
  const int w = 40, h = 30;
  RandomSource random;
  random.Seed(11);
  struct R {
    int l, t, r, b;
  };
  auto some = [&](int n) {
    std::vector<R> rs;
    for (int i = 0; i < n; ++i) {
      const int l = int(random(w)), t = int(random(h));
      rs.push_back({l, t, l + 1 + int(random(12)), t + 1 + int(random(h))});  // tall: bands of alike rows
    }
    return rs;
  };
  auto in = [](const std::vector<R>& rs, int x, int y) {
    for (const R& r : rs)
      if (x >= r.l && x < r.r && y >= r.t && y < r.b) return true;
    return false;
  };
  for (int round = 0; round < 20; ++round) {
    const std::vector<R> ra = some(6), rb = some(6), later = some(2);
    const bool xorThem = round % 2;
    Mask a, b;
    a.Reset(w, h);
    b.Reset(w, h);
    for (const R& r : ra) a.AddRect(r.l, r.t, r.r, r.b);
    for (const R& r : rb) b.AddRect(r.l, r.t, r.r, r.b);
    a.Normalize();
    b.Normalize();
    if (xorThem) a.XorWith(b);
    else a.IntersectWith(b);
    auto combined = [&](int x, int y) { return xorThem ? in(ra, x, y) != in(rb, x, y) : in(ra, x, y) && in(rb, x, y); };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(a.Contains(x, y), combined(x, y)) << round << " at " << x << "," << y;
    for (const R& r : later) a.AddRect(r.l, r.t, r.r, r.b);
    a.Normalize();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(a.Contains(x, y), combined(x, y) || in(later, x, y)) << round << " later at " << x << "," << y;
  }
}

TEST(Mask, TriangleCoversPixelsWhoseCentresLieInside) {
  Mask m = Built(8, 8, [](Mask& m) { m.AddTriangle(0, 0, 8, 0, 0, 8); });
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(m.Contains(x, y), x + y < 7) << x << "," << y;
  EXPECT_TRUE(Built(8, 8, [](Mask& m) { m.AddTriangle(3, 3, 3, 3, 3, 3); }).IsEmpty());
}

TEST(Mask, RoundRectCutsItsCornersAndLimitsTheEllipse) {
  Mask m = Built(20, 20, [](Mask& m) { m.AddRoundRect(0, 0, 20, 20, 10, 10); });
  EXPECT_FALSE(m.Contains(0, 0));
  EXPECT_FALSE(m.Contains(19, 19));
  EXPECT_TRUE(m.Contains(10, 0));
  EXPECT_TRUE(m.Contains(0, 10));
  EXPECT_TRUE(m.Contains(2, 2));
  // An ellipse larger than the rectangle makes it an ellipse.
  Mask e = Built(20, 20, [](Mask& m) { m.AddRoundRect(0, 0, 20, 20, 100, 100); });
  EXPECT_FALSE(e.Contains(2, 2));
  EXPECT_TRUE(e.Contains(10, 10));
  EXPECT_TRUE(e.Contains(0, 10));
  EXPECT_NEAR(Count(e), 3.14159 * 100, 12);
}

TEST(CombRegion, RowBandsGrowInTwoPhasesAndCompleteWithinTheMargin) {
  // Phase 1 from the right, 2X = 300 of 800: rows 0-4, 10-14, ... from x = 500.
  Mask m = Built(800, 600, [](Mask& m) { CombRegion(m, 300, 0, 800, 600, 36, 1, 0); });
  EXPECT_TRUE(m.Contains(500, 0) && m.Contains(799, 4) && m.Contains(500, 594));
  EXPECT_FALSE(m.Contains(499, 0) || m.Contains(600, 5) || m.Contains(600, 9));
  EXPECT_EQ(Count(m), 60 * 5 * 300);
  // Within the margin of full length the bands are complete.
  EXPECT_EQ(Count(Built(800, 600, [](Mask& m) { CombRegion(m, 765, 0, 800, 600, 36, 1, 0); })), 60 * 5 * 800);
  EXPECT_EQ(Count(Built(800, 600, [](Mask& m) { CombRegion(m, 764, 0, 800, 600, 36, 1, 0); })), 60 * 5 * 764);
  // Phase 2: bands of phase 1 complete, the others grow from the right (code 1).
  Mask p2 = Built(800, 600, [](Mask& m) { CombRegion(m, 900, 0, 800, 600, 36, 1, 0); });
  EXPECT_TRUE(p2.Contains(0, 0) && p2.Contains(700, 5) && !p2.Contains(699, 5));
  // A margin larger than the width completes phase 1 at once.
  EXPECT_EQ(Count(Built(100, 20, [](Mask& m) { CombRegion(m, 1, 0, 100, 20, 150, 2, 0); })), 2 * 5 * 100);
  // Code 3 fills rows from both sides; code 0 adds nothing in its direction.
  Mask both = Built(100, 20, [](Mask& m) { CombRegion(m, 30, 0, 100, 20, 0, 3, 0); });
  EXPECT_TRUE(both.Contains(70, 0) && both.Contains(0, 5) && !both.Contains(0, 0) && !both.Contains(70, 5));
  EXPECT_TRUE(Built(100, 20, [](Mask& m) { CombRegion(m, 30, 30, 100, 20, 0, 0, 0); }).IsEmpty());
}

TEST(CombRegion, ColumnBandsAreTheTransposeOfRowBands) {
  for (uint8_t k = 1; k <= 5; ++k)
    for (int32_t reach : {0, 10, 30, 41, 55}) {
      Mask columns = Built(37, 41, [](Mask&) {}), rows = Built(41, 37, [](Mask&) {});
      CombRegion(columns, 0, reach, 37, 41, 4, 0, k);
      CombRegion(rows, reach, 0, 41, 37, 4, k, 0);
      columns.Normalize();
      rows.Normalize();
      for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 37; ++x)
          ASSERT_EQ(columns.Contains(x, y), rows.Contains(y, x)) << int(k) << " " << reach << " " << x << "," << y;
    }
}

TEST(RaggedRegion, BandsOverlapByTheRemainderOfFive) {
  // With H = 103 row bands start every 5 rows and are 8 tall; with A = W there is no jitter.
  RandomSource random(3);
  Mask m = Built(50, 103, [&](Mask& m) { RaggedRegion(m, 50, 0, 50, 103, 1, 0, random); });
  EXPECT_EQ(Count(m), 50 * 103);
  Mask half = Built(50, 103, [&](Mask& m) { RaggedRegion(m, 50, 0, 50, 103, 2, 0, random); });
  EXPECT_EQ(Count(half), 50 * 103);
  Mask jittered = Built(700, 100, [&](Mask& m) { RaggedRegion(m, 350, 0, 700, 100, 1, 0, random); });
  for (int y = 0; y < 100; ++y) {
    ASSERT_EQ(jittered.RowSpans(y).size(), 1u);
    EXPECT_EQ(jittered.RowSpans(y)[0].End, 700);
    EXPECT_NEAR(jittered.RowSpans(y)[0].Begin, 350, 99);  // jitter below W div 7 either way
  }
}

// Column bands are laid differently from row bands; with the same random numbers, the
// columns of a picture are the rows of its transpose.
TEST(RaggedRegion, ColumnBandsAreTheTransposeOfRowBands) {
  for (uint8_t k = 1; k <= 4; ++k) {
    Mask columns, rows;
    columns.Reset(37, 23);
    rows.Reset(23, 37);
    RandomSource forColumns(11), forRows(11);
    RaggedRegion(columns, 0, 9, 37, 23, 0, k, forColumns);
    RaggedRegion(rows, 9, 0, 23, 37, k, 0, forRows);
    columns.Normalize();
    rows.Normalize();
    for (int y = 0; y < 23; ++y)
      for (int x = 0; x < 37; ++x) ASSERT_EQ(columns.Contains(x, y), rows.Contains(y, x)) << int(k) << " " << x << "," << y;
  }
}

TEST(ScatterRegion, CellsNearTheEdgeAreAlwaysThere) {
  // Width 800, A = 100 from the left: E = 80, F = 4, n = 20, t = 15.
  RandomSource random(9);
  Mask m = Built(800, 40, [&](Mask& m) { ScatterRegion(m, 100, 0, 800, 40, 2, 0, random); });
  for (int y = 0; y < 40; ++y) {
    EXPECT_TRUE(m.Contains(99, y) && m.Contains(100, y) && m.Contains(107, y)) << y;  // cells 1 and 2
    EXPECT_FALSE(m.Contains(100 + 80, y)) << y;  // beyond the zone
  }
  // Once A reaches W the zone is empty: the solid part only.
  EXPECT_EQ(Count(Built(800, 40, [&](Mask& m) { ScatterRegion(m, 800, 0, 800, 40, 1, 0, random); })), 800 * 40);
}

TEST(BlockRegion, SquaresGrowWithTheChance) {
  EXPECT_EQ(BlockStep(800, 600, 37), 15);
  EXPECT_EQ(BlockStep(152, 112, 5), 2);
  EXPECT_EQ(BlockStep(800, 600, 1), 12);
  RandomSource random;
  EXPECT_TRUE(Built(80, 60, [&](Mask& m) { BlockRegion(m, 80, 60, 0, random); }).IsEmpty());
  EXPECT_EQ(Count(Built(80, 60, [&](Mask& m) { BlockRegion(m, 80, 60, 100, random); })), 80 * 60);
}

}  // namespace
}  // namespace lumora
