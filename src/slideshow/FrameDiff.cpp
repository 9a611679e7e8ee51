#include "slideshow/FrameDiff.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumora {

namespace {

// Whether n bytes at a and b differ, n a multiple of 8 or not.
inline bool Differs(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t any = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    any |= x ^ y;
  }
  for (; i < n; ++i) any |= static_cast<uint64_t>(a[i] ^ b[i]);
  return any != 0;
}

}  // namespace

void FrameDiff::Reset(int32_t w, int32_t h) {
  w_ = std::max(w, 0);
  h_ = std::max(h, 0);
  cols_ = (w_ + kTile - 1) / kTile;
  rows_ = (h_ + kTile - 1) / kTile;
  tiles_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), 0);
}

void FrameDiff::Consider(const Rect& r) {
  const Rect c = Intersection(r, Rect{0, 0, w_, h_});
  if (c.Width() <= 0 || c.Height() <= 0) return;
  const int32_t c0 = c.Left / kTile, c1 = (c.Right - 1) / kTile, r0 = c.Top / kTile, r1 = (c.Bottom - 1) / kTile;
  for (int32_t row = r0; row <= r1; ++row)
    std::memset(&tiles_[static_cast<size_t>(row) * cols_ + c0], 1, static_cast<size_t>(c1 - c0 + 1));
}

const std::vector<Rect>& FrameDiff::Compare(const Bitmap& a, const Bitmap& b) {
  if (b.Width() == a.Width() && b.Height() == a.Height()) return Compare(a, b, 0, 0, 0);
  rects_.clear();
  if (w_ > 0 && h_ > 0) rects_.push_back({0, 0, w_, h_});
  return rects_;
}

const std::vector<Rect>& FrameDiff::Compare(const Bitmap& a, const Bitmap& b, int32_t atX, int32_t atY,
                                            TColor outside) {
  rects_.clear();
  if (a.Width() != w_ || a.Height() != h_) {
    // A frame of another size than announced differs everywhere.
    if (w_ > 0 && h_ > 0) rects_.push_back({0, 0, w_, h_});
    return rects_;
  }
  // A row of the colour outside b, to compare a with where b has no pixels.
  std::array<uint8_t, kTile * 3> colour;
  for (int i = 0; i < kTile; ++i) {
    colour[static_cast<size_t>(i) * 3] = static_cast<uint8_t>(outside >> 16);
    colour[static_cast<size_t>(i) * 3 + 1] = static_cast<uint8_t>(outside >> 8);
    colour[static_cast<size_t>(i) * 3 + 2] = static_cast<uint8_t>(outside);
  }
  // b's columns in a's coordinates.
  const int32_t bx0 = atX, bx1 = atX + b.Width();
  for (int32_t row = 0; row < rows_; ++row) {
    uint8_t* tiles = &tiles_[static_cast<size_t>(row) * cols_];
    const int32_t y0 = row * kTile, y1 = std::min(y0 + kTile, h_);
    for (int32_t col = 0; col < cols_;) {
      if (tiles[col] == 0) {
        ++col;
        continue;
      }
      // A run of considered tiles, compared row by row; a tile found to differ is left alone.
      int32_t end = col;
      while (end < cols_ && tiles[end] != 0) ++end;
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* pa = a.Row(y);
        const int32_t yb = y - atY;
        const uint8_t* pb = yb >= 0 && yb < b.Height() ? b.Row(yb) : nullptr;
        // A row alike over the whole run (b covering it) is passed at the speed of memcmp.
        const int32_t rx0 = col * kTile, rx1 = std::min(end * kTile, w_);
        if (pb && bx0 <= rx0 && bx1 >= rx1 &&
            std::memcmp(pa + rx0 * 3, pb + (rx0 - atX) * 3, static_cast<size_t>(rx1 - rx0) * 3) == 0)
          continue;
        for (int32_t t = col; t < end; ++t) {
          if (tiles[t] == 2) continue;
          const int32_t x0 = t * kTile, x1 = std::min(x0 + kTile, w_);
          // Where b has pixels, against them; elsewhere against the colour.
          const int32_t in0 = pb ? std::clamp(bx0, x0, x1) : x1, in1 = pb ? std::clamp(bx1, in0, x1) : x1;
          const bool differs =
              (in0 > x0 && Differs(pa + x0 * 3, colour.data(), static_cast<size_t>(in0 - x0) * 3)) ||
              (in1 > in0 && Differs(pa + in0 * 3, pb + (in0 - atX) * 3, static_cast<size_t>(in1 - in0) * 3)) ||
              (x1 > in1 && Differs(pa + in1 * 3, colour.data(), static_cast<size_t>(x1 - in1) * 3));
          if (differs) tiles[t] = 2;
        }
      }
      col = end;
    }
  }
  Join(false);
  if (rects_.size() > kMaxRects) Join(true);
  if (rects_.size() > kMaxRects) {
    // Each row now holds one rectangle at most: neighbours from the top down become one, as
    // few together as bring them to kMaxRects (a diagonal band stays a band, not its bounds).
    std::sort(rects_.begin(), rects_.end(), [](const Rect& a, const Rect& b) { return a.Top < b.Top; });
    const size_t group = (rects_.size() + kMaxRects - 1) / kMaxRects;
    size_t out = 0;
    for (size_t i = 0; i < rects_.size(); i += group) {
      Rect joined = rects_[i];
      for (size_t j = i + 1; j < std::min(i + group, rects_.size()); ++j) joined = Bounds(joined, rects_[j]);
      rects_[out++] = joined;
    }
    rects_.resize(out);
  }
  return rects_;
}

void FrameDiff::Join(bool wholeRows) {
  rects_.clear();
  open_.clear();
  for (int32_t row = 0; row < rows_; ++row) {
    const uint8_t* tiles = &tiles_[static_cast<size_t>(row) * cols_];
    const int32_t y0 = row * kTile, y1 = std::min(y0 + kTile, h_);
    next_.clear();
    for (int32_t col = 0; col < cols_;) {
      if (tiles[col] != 2) {
        ++col;
        continue;
      }
      int32_t end = col;
      while (end < cols_ && tiles[end] == 2) ++end;
      const Rect run{col * kTile, y0, std::min(end * kTile, w_), y1};
      if (wholeRows && !next_.empty()) next_.back().Right = run.Right;
      else next_.push_back(run);
      col = end;
    }
    // A run with the columns of one of the row above extends it; the others end there.
    size_t i = 0;
    for (Rect& run : next_) {
      while (i < open_.size() && open_[i].Left < run.Left) rects_.push_back(open_[i++]);
      if (i < open_.size() && open_[i].Left == run.Left && open_[i].Right == run.Right) run.Top = open_[i++].Top;
    }
    while (i < open_.size()) rects_.push_back(open_[i++]);
    open_.swap(next_);
  }
  rects_.insert(rects_.end(), open_.begin(), open_.end());
}

}  // namespace lumora
