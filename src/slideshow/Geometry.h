// Rectangles and the integer arithmetic of the picture geometry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace lumora {

// Covers l <= x < r, t <= y < b.
struct Rect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const Rect&) const = default;
};

// Every place a bitmap can have: a clip that clips nothing.
inline constexpr Rect kEverywhere{0, 0, INT32_MAX, INT32_MAX};

// a * b / c with a 64-bit product, rounded to nearest with halves away from zero; -1 when c is 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t n = static_cast<int64_t>(a) * b;
  const bool negative = (n < 0) != (c < 0);
  uint64_t un = static_cast<uint64_t>(n < 0 ? -n : n), uc = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  uint64_t q = (un + uc / 2) / uc;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q));
}

// The largest rectangle with the proportions of a that fits in b, centred in b.
Rect FitRect(const Rect& a, const Rect& b);

inline Rect Intersection(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

// The smallest rectangle that covers both.
inline Rect Bounds(const Rect& a, const Rect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// The parts of outer outside inner: the band above it, the band below, and left and right
// between them (empty where inner reaches outer's edge).
inline std::array<Rect, 4> Around(const Rect& outer, const Rect& inner) {
  const int32_t top = std::clamp(inner.Top, outer.Top, outer.Bottom), bottom = std::clamp(inner.Bottom, top, outer.Bottom);
  const int32_t left = std::clamp(inner.Left, outer.Left, outer.Right), right = std::clamp(inner.Right, left, outer.Right);
  return {{{outer.Left, outer.Top, outer.Right, top},
           {outer.Left, bottom, outer.Right, outer.Bottom},
           {outer.Left, top, left, bottom},
           {right, top, outer.Right, bottom}}};
}

}  // namespace lumora
