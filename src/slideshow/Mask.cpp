/*
 * Keeps a set of pixels as column spans for each row and copies pictures through it. The Add
 * methods append clipped spans in any order, overlaps included, and AddRect first holds rectangles
 * back in pending_. Normalize spreads those over the rows and merges each distinct row; combining
 * and copying rely on the sorted, disjoint spans this gives. Rows that are alike share one list,
 * with source_ naming the row that owns it, so the Add methods call Unshare before they touch
 * rows.
 */
#include "slideshow/Mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumora {

namespace {

// Compares the lists as they were added: equal unions in another order count as different, which
// only costs a merge. The empty case keeps null pointers away from memcmp.
bool SameSpans(const std::vector<Mask::Span>& a, const std::vector<Mask::Span>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Mask::Span)) == 0);
}

// Takes 64 bits so that a far-off coordinate is limited before it is narrowed.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, lo), hi));
}

// Merges sorted-or-not spans into sorted, disjoint ones (touching spans join).
void MergeRow(std::vector<Mask::Span>& row) {
  // Also keeps an empty row empty: the resize at the end would give it a span.
  if (row.size() < 2) return;
  auto before = [](const Mask::Span& a, const Mask::Span& b) { return a.Begin < b.Begin; };
  // Rows are mostly built in order with a few spans out of place (a row band before the
  // column bands): insertion sort handles that in linear time.
  size_t outOfPlace = 0;
  for (size_t i = 1; i < row.size(); ++i) outOfPlace += row[i].Begin < row[i - 1].Begin;
  if (outOfPlace > 8) {
    std::sort(row.begin(), row.end(), before);
  } else if (outOfPlace > 0) {
    for (size_t i = 1; i < row.size(); ++i)
      for (size_t j = i; j > 0 && row[j].Begin < row[j - 1].Begin; --j) std::swap(row[j], row[j - 1]);
  }
  // Merges in place, as out never passes i: 0 to 4, 4 to 7 and 9 to 12 become 0 to 7 and 9 to 12.
  size_t out = 0;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i].Begin <= row[out].End) row[out].End = std::max(row[out].End, row[i].End);
    else row[++out] = row[i];
  }
  row.resize(out + 1);
}

}  // namespace

// The row storage only grows and cleared rows keep their capacity, so later frames can reuse it.
// Rows past height_ may exist and are not to be read.
void Mask::Reset(int width, int height) {
  normalized_ = false;
  pending_ = {};
  nextSlot_ = 0;
  width_ = width;
  height_ = height;
  const size_t rows = static_cast<size_t>(height);
  if (rows_.size() < rows) {
    rows_.resize(rows);
    spare_.resize(rows);
    source_.resize(rows);
    spareSource_.resize(rows);
  }
  for (size_t y = 0; y < rows; ++y) {
    rows_[y].clear();
    source_[y] = static_cast<int32_t>(y);
  }
  shared_ = false;
}

// Gives each sharing row its own copy of the list. Its own entry in rows_ may be unmerged or
// stale, so adding to it directly would lose the shared content. The owner is a row that names
// itself, so the copies can be made in any order.
void Mask::Unshare() {
  if (!shared_) return;
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
    if (source_[y] != static_cast<int32_t>(y)) {
      rows_[y] = rows_[static_cast<size_t>(source_[y])];
      source_[y] = static_cast<int32_t>(y);
    }
  shared_ = false;
}

// Columns are clipped here but y is not: the caller passes a row inside the mask, after Unshare.
void Mask::AddSpan(int32_t y, int64_t begin, int64_t end) {
  const int32_t b = Clamp(begin, 0, width_), e = Clamp(end, 0, width_);
  if (b < e) rows_[static_cast<size_t>(y)].push_back({b, e});
  normalized_ = false;
}

void Mask::AddRect(int32_t l, int32_t t, int32_t r, int32_t b) {
  Unshare();
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const int32_t y0 = Clamp(t, 0, height_), y1 = Clamp(b, 0, height_);
  const int32_t x0 = Clamp(l, 0, width_), x1 = Clamp(r, 0, width_);
  if (x0 >= x1 || y0 >= y1) return;
  normalized_ = false;
  // Neighbouring bands of the same rows (overlapping scatter bands, say) join into one
  // rectangle before they are spread over the rows; a few such rectangles are kept open at
  // once, since the builders interleave bands of different rows.
  Rect* free = nullptr;
  // An empty rectangle marks a free slot. Of those with the same rows, touching ones join too:
  // columns 0 to 10 and 10 to 14 become 0 to 14.
  for (Rect& p : pending_) {
    if (p.Bottom <= p.Top) {
      if (!free) free = &p;
      continue;
    }
    if (p.Top != y0 || p.Bottom != y1) continue;
    if (x0 <= p.Right && x1 >= p.Left) {
      p.Left = std::min(p.Left, x0);
      p.Right = std::max(p.Right, x1);
      return;
    }
    FlushPending(p);  // same rows, apart: this slot takes the new one
    free = &p;
    break;
  }
  if (!free) {
    // With no slot free, the slots are emptied in turn to make room.
    free = &pending_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % pending_.size();
    FlushPending(*free);
  }
  *free = {x0, y0, x1, y1};
}

// Clearing r afterwards frees its slot and keeps a second flush from adding the spans again.
void Mask::FlushPending(Rect& r) {
  for (int32_t y = r.Top; y < r.Bottom; ++y) rows_[static_cast<size_t>(y)].push_back({r.Left, r.Right});
  r = {};
}

void Mask::FlushPending() {
  for (Rect& r : pending_) FlushPending(r);
}

void Mask::AddRoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h) {
  Unshare();
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  const int64_t rw = int64_t(r) - l, rh = int64_t(b) - t;
  // w and h are the full axes of the corner ellipse, cut to the rectangle's sides so that opposite
  // corners cannot overlap.
  const double a = std::min<int64_t>(std::abs(int64_t(w)), rw) / 2.0;  // corner radii
  const double c = std::min<int64_t>(std::abs(int64_t(h)), rh) / 2.0;
  const int32_t y0 = Clamp(t, 0, height_), y1 = Clamp(b, 0, height_);
  for (int32_t y = y0; y < y1; ++y) {
    const double cy = y + 0.5;
    // Distance into the corner zone, measured from the ellipse centre line.
    double dy = 0;
    if (cy < t + c) dy = (t + c) - cy;
    else if (cy > b - c) dy = cy - (b - c);
    double inset = 0;
    if (dy > 0 && a > 0 && c > 0) {
      // q runs from 0 at the ellipse's centre line to 1 at the edge. With both radii 4 and the
      // corner at 0, row 0 has dy 3.5 and q 0.875, an inset of about 2.06, and so starts at column
      // 2.
      const double q = dy / c;
      inset = a - a * std::sqrt(std::max(0.0, 1.0 - q * q));
    }
    // Rounds to the first pixel whose centre is at or past the edge. The same rule for both ends
    // lets shapes that share an edge meet without a gap or an overlap.
    AddSpan(y, static_cast<int64_t>(std::ceil(l + inset - 0.5)),
            static_cast<int64_t>(std::ceil(r - inset - 0.5)));
  }
}

void Mask::AddSpansToRows(int32_t top, int32_t bottom, const std::vector<Span>& spans) {
  Unshare();
  scratch_.clear();
  // The spans are clipped once for all the rows; those left empty or reversed are dropped.
  for (const Span& span : spans) {
    const int32_t b = Clamp(span.Begin, 0, width_), e = Clamp(span.End, 0, width_);
    if (b < e) scratch_.push_back({b, e});
  }
  if (scratch_.empty()) return;
  normalized_ = false;
  const int32_t y0 = Clamp(std::min(top, bottom), 0, height_), y1 = Clamp(std::max(top, bottom), 0, height_);
  for (int32_t y = y0; y < y1; ++y) {
    std::vector<Span>& row = rows_[static_cast<size_t>(y)];
    row.insert(row.end(), scratch_.begin(), scratch_.end());
  }
}

void Mask::AddTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  Unshare();
  const int64_t xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
  const int32_t top = Clamp(std::min({y1, y2, y3}), 0, height_);
  const int32_t bottom = Clamp(std::max({y1, y2, y3}), 0, height_);
  for (int32_t y = top; y < bottom; ++y) {
    // Corners lie on whole numbers and row centres on halves, so a centre line never meets a
    // corner: it crosses two sides or none.
    const double cy = y + 0.5;
    double lo = 0, hi = 0;
    int hits = 0;
    for (int i = 0; i < 3; ++i) {
      const int64_t ax = xs[i], ay = ys[i], bx = xs[(i + 1) % 3], by = ys[(i + 1) % 3];
      // Skipping level sides also avoids a division by zero below.
      if (ay == by || cy < std::min(ay, by) || cy >= std::max(ay, by)) continue;
      // For a side from (0, 0) to (10, 4), row 1 is cut at 1.5, where x is 3.75; a span that
      // begins there starts at column 4.
      const double x = ax + (cy - ay) * double(bx - ax) / double(by - ay);
      if (hits++ == 0) lo = hi = x;
      else {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    if (hits >= 2)
      AddSpan(y, static_cast<int64_t>(std::ceil(lo - 0.5)), static_cast<int64_t>(std::ceil(hi - 0.5)));
  }
}

void Mask::Normalize() {
  if (normalized_) return;
  // Must come before the rows are compared, or the rectangles held back would be missing from
  // them.
  FlushPending();
  // Bands make whole runs of rows alike (a lattice's rows between two of its row bands): a row
  // added as the one above it was shares the above's union.
  for (size_t y = 1; y < static_cast<size_t>(height_); ++y)
    if (SameSpans(rows_[y], rows_[y - 1])) source_[y] = source_[y - 1], shared_ = true;
  // A separate pass, since merging a row before the next one is compared with it would hide that
  // they were added alike. Sharing rows keep their unmerged lists, so they must be read through
  // source_.
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y)
    if (source_[y] == static_cast<int32_t>(y)) MergeRow(rows_[y]);
  normalized_ = true;
}

// Both masks must be normalized and of the same height. Results go to spare_, because a later row
// may still read the list of an earlier one.
template <typename Combine>
void Mask::CombineRows(const Mask& other, Combine combine) {
  bool shared = false;
  for (size_t y = 0; y < static_cast<size_t>(height_); ++y) {
    // Where both masks repeat the row above, so does the result, and combine is not run.
    if (y > 0 && source_[y] == source_[y - 1] && other.source_[y] == other.source_[y - 1]) {
      spareSource_[y] = spareSource_[y - 1];
      shared = true;
      continue;
    }
    spareSource_[y] = static_cast<int32_t>(y);
    combine(RowSpans(static_cast<int>(y)), other.RowSpans(static_cast<int>(y)), spare_[y]);
  }
  // The old lists become the spare storage of the next combination.
  rows_.swap(spare_);
  source_.swap(spareSource_);
  shared_ = shared;
  normalized_ = true;
}

void Mask::IntersectWith(const Mask& other) {
  CombineRows(other, [](const std::vector<Span>& a, const std::vector<Span>& b, std::vector<Span>& out) {
    out.clear();
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      const int32_t lo = std::max(a[i].Begin, b[j].Begin), hi = std::min(a[i].End, b[j].End);
      if (lo < hi) out.push_back({lo, hi});
      // The span that ends first can meet nothing further. With 0 to 10 against 2 to 4 and 6 to
      // 12, this gives 2 to 4 and 6 to 10.
      if (a[i].End < b[j].End) ++i;
      else ++j;
    }
  });
}

void Mask::XorWith(const Mask& other) {
  CombineRows(other, [](const std::vector<Span>& a, const std::vector<Span>& b, std::vector<Span>& out) {
    // Walk the span edges of both rows in order; inside exactly one of them is kept.
    out.clear();
    size_t i = 0, j = 0;
    bool inA = false, inB = false;
    int32_t start = 0;
    while (i < 2 * a.size() || j < 2 * b.size()) {
      // Even k is the beginning of span k / 2, odd k its end.
      auto edge = [](const std::vector<Span>& s, size_t k) { return k % 2 ? s[k / 2].End : s[k / 2].Begin; };
      const int32_t ea = i < 2 * a.size() ? edge(a, i) : INT32_MAX;
      const int32_t eb = j < 2 * b.size() ? edge(b, j) : INT32_MAX;
      const int32_t x = std::min(ea, eb);
      const bool wasIn = inA != inB;
      // Edges at the same column flip together, so 0 to 5 and 5 to 9 give one span, 0 to 9, with
      // no break at 5.
      if (ea == x) inA = !inA, ++i;
      if (eb == x) inB = !inB, ++j;
      const bool nowIn = inA != inB;
      if (!wasIn && nowIn) start = x;
      else if (wasIn && !nowIn && start < x) {
        if (!out.empty() && out.back().End == start) out.back().End = x;
        else out.push_back({start, x});
      }
    }
  });
}

bool Mask::Contains(int x, int y) const {
  if (y < 0 || y >= height_) return false;
  for (const Span& s : RowSpans(y))
    if (x >= s.Begin && x < s.End) return true;
  return false;
}

bool Mask::IsEmpty() const {
  for (int y = 0; y < height_; ++y)
    if (!RowSpans(y).empty()) return false;
  return true;
}

// x is where the pixels written so far end, which needs sorted, disjoint spans. In a row of 10
// with a span from 3 to 7, columns 0 to 2 and 7 to 9 come from outside and 3 to 6 from inside. The
// pictures must cover the mask's size.
void Mask::CopyBoth(Bitmap& dst, const Bitmap& outside, const Bitmap& inside) const {
  for (int y = 0; y < height_; ++y) {
    uint8_t* d = dst.Row(y);
    const uint8_t *o = outside.Row(y), *in = inside.Row(y);
    int32_t x = 0;
    for (const Span& span : RowSpans(y)) {
      CopyPixels(d + 3 * x, o + 3 * x, span.Begin - x);
      CopyPixels(d + 3 * span.Begin, in + 3 * span.Begin, span.End - span.Begin);
      x = span.End;
    }
    CopyPixels(d + 3 * x, o + 3 * x, width_ - x);
  }
}

// Pixels outside the spans are left as they are, so dst must already hold the picture to show
// there.
void Mask::CopyInside(Bitmap& dst, const Bitmap& src) const {
  for (int y = 0; y < height_; ++y) {
    uint8_t* d = dst.Row(y);
    const uint8_t* s = src.Row(y);
    for (const Span& span : RowSpans(y))
      CopyPixels(d + 3 * span.Begin, s + 3 * span.Begin, span.End - span.Begin);
  }
}

}  // namespace lumora
