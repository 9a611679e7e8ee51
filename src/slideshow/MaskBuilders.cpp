#include "slideshow/MaskBuilders.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "slideshow/Random.h"

namespace lumora {

namespace {

// Row bands and column bands follow one rule with the axes swapped; Band() adds a band given
// along the band's length (from, to) and across it (at, at + thickness).
struct Axis {
  Mask& out;
  bool rows;  // bands along x (rows) or along y (columns)
  void Band(int32_t from, int32_t at, int32_t to, int32_t atEnd) const {
    if (rows) out.AddRect(from, at, to, atEnd);
    else out.AddRect(at, from, atEnd, to);
  }
};

// Column bands of a comb share their rows a few ways only (one or two extents a phase), so
// they are gathered by extent and each group is laid into its rows at once.
class ColumnGroups {
 public:
  explicit ColumnGroups(Mask& out) : out_(out) {}
  ~ColumnGroups() {
    for (const Group& g : groups_) out_.AddSpansToRows(g.top, g.bottom, g.spans);
  }
  void Band(int32_t from, int32_t at, int32_t to, int32_t atEnd) {
    const int32_t top = std::min(from, to), bottom = std::max(from, to);
    if (top == bottom || at == atEnd) return;
    Group* group = nullptr;
    for (Group& g : groups_)
      if (g.top == top && g.bottom == bottom) group = &g;
    if (!group) group = &groups_.emplace_back(Group{top, bottom, {}});
    group->spans.push_back({std::min(at, atEnd), std::max(at, atEnd)});
  }

 private:
  struct Group {
    int32_t top, bottom;
    std::vector<Mask::Span> spans;
  };
  Mask& out_;
  std::vector<Group> groups_;
};

// length: the band length (W for rows, H for columns); range: the extent the bands step over.
template <typename Bands>
void CombBands(Bands& ax, int32_t a, int32_t length, int32_t range, int32_t m, uint8_t k) {
  if (k == 0) return;
  if (a <= length) {
    for (int32_t i = 0; i < range + 5; i += 10) {
      if (a + m > length) a = length;
      switch (k) {
        case 1: case 5: ax.Band(length - a, i, length, i + 5); break;
        case 2: case 4: ax.Band(0, i, a, i + 5); break;
        case 3:
          ax.Band(length - a, i, length, i + 5);
          ax.Band(0, i + 5, a, i + 10);
          break;
        default: break;
      }
    }
  } else {
    for (int32_t i = 5; i < range + 5; i += 10) {
      ax.Band(0, i - 5, length, i);
      switch (k) {
        case 1: case 4: ax.Band(2 * length - a, i, length, i + 5); break;
        case 2: case 5: ax.Band(0, i, a - length, i + 5); break;
        default: break;
      }
    }
  }
}

// Column bands of every length, given left to right: each row then takes the bands that
// cross it in one sweep, joining neighbours, instead of every band visiting its rows.
class ColumnSweep {
 public:
  explicit ColumnSweep(Mask& out) : out_(out) {}
  ~ColumnSweep() {
    if (bands_.empty()) return;
    // Rows change only where a band starts or ends: each run of rows between two such edges
    // takes one sweep, laid into all its rows at once.
    std::vector<int32_t> edges;
    edges.reserve(2 * bands_.size());
    for (const Strip& b : bands_) {
      edges.push_back(std::clamp(b.top, 0, out_.Height()));
      edges.push_back(std::clamp(b.bottom, 0, out_.Height()));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Mask::Span> row;
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
      const int32_t y = edges[e];
      row.clear();
      for (const Strip& b : bands_) {
        if (y < b.top || y >= b.bottom) continue;
        if (!row.empty() && b.left <= row.back().End) row.back().End = std::max(row.back().End, b.right);
        else row.push_back({b.left, b.right});
      }
      out_.AddSpansToRows(y, edges[e + 1], row);
    }
  }
  void Band(int32_t from, int32_t at, int32_t to, int32_t atEnd) {
    bands_.push_back({std::min(at, atEnd), std::max(at, atEnd), std::min(from, to), std::max(from, to)});
  }

 private:
  struct Strip {
    int32_t left, right, top, bottom;
  };
  Mask& out_;
  std::vector<Strip> bands_;
};

int32_t Jitter(RandomSource& random, int32_t c) {
  const int32_t first = random(c);
  return first - random(c);
}

template <typename Bands>
void RaggedBands(Bands& ax, int32_t a, int32_t length, int32_t range, uint8_t k, RandomSource& random) {
  if (k == 0) return;
  const int32_t c = a < length ? length / 7 : 0;
  for (int32_t off = 0; off < range; off += 5) {
    const int32_t end = off + 5 + range % 5;
    switch (k) {
      case 1: ax.Band(length - a + Jitter(random, c), off, length, end); break;
      case 2: ax.Band(0, off, a + Jitter(random, c), end); break;
      case 3: {
        const int32_t j1 = Jitter(random, c);
        ax.Band((length - a + j1) / 2, off, length / 2, end);
        const int32_t j2 = Jitter(random, c);
        ax.Band(length / 2, off, (length + a + j2) / 2, end);
        break;
      }
      default: {
        const int32_t j1 = Jitter(random, c);
        ax.Band(length - (a + j1) / 2, off, length, end);
        const int32_t j2 = Jitter(random, c);
        ax.Band(0, off, (a + j2) / 2, end);
        break;
      }
    }
  }
}

void ScatterBands(const Axis& ax, int32_t a, int32_t length, int32_t range, uint8_t k, RandomSource& random) {
  if (k == 0) return;
  const int32_t e = a < length ? length / 10 : 0;
  const int32_t f = std::max(e / 20, 2);
  const int32_t n = e / f;
  const int32_t t = ((3 * e) / f) / 4;
  const int32_t stepAcross = std::max(f / 2, 1);
  for (int32_t at = 0; at < range; at += stepAcross) {
    if (k == 1) ax.Band(length - a, at, length, at + f);
    else ax.Band(0, at, a, at + f);
    for (int32_t cell = n; cell >= 1; --cell) {
      const int32_t r = random(cell);
      if (!(cell <= t ? r <= 1 : r == 0)) continue;
      if (k == 1) ax.Band(length - a - cell * f, at, length - a - cell * f + f, at + f);
      else ax.Band(a + cell * f - f, at, a + cell * f, at + f);
    }
  }
}

}  // namespace

void CombRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, int32_t m, uint8_t kx, uint8_t ky) {
  Axis rows{out, true};
  CombBands(rows, a, w, h, m, kx);
  ColumnGroups columns(out);
  CombBands(columns, b, h, w, m, ky);
}

void RaggedRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, uint8_t kx, uint8_t ky, RandomSource& random) {
  Axis rows{out, true};
  RaggedBands(rows, a, w, h, kx, random);
  ColumnSweep columns(out);
  RaggedBands(columns, b, h, w, ky, random);
}

void ScatterRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, uint8_t kx, uint8_t ky, RandomSource& random) {
  ScatterBands({out, true}, a, w, h, kx, random);
  ScatterBands({out, false}, b, h, w, ky, random);
}

int32_t BlockStep(int32_t w, int32_t h, uint8_t p) { return std::max(std::min(w, h) / 50 + p / 10, 1); }

void BlockRegion(Mask& out, int32_t w, int32_t h, uint8_t p, RandomSource& random) {
  const int32_t s = BlockStep(w, h, p);
  for (int32_t x = 0; x < w; x += s)
    for (int32_t y = 0; y < h; y += s)
      if (random(100) < p) out.AddRect(x - s, y - s, x + s, y + s);
}

}  // namespace lumora
