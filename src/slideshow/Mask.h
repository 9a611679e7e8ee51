// A set of pixels of the screen buffer, kept as sorted, disjoint spans per row and clipped to
// the buffer. Built per frame from rectangles, rounded rectangles and triangles; the storage
// of one mask is reused from frame to frame. A row alike to the one above shares its spans
// (lattices and combs repeat each row over whole bands) instead of holding a copy.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"

namespace lumora {

class Mask {
 public:
  struct Span {
    int32_t Begin, End;  // Begin <= x < End
  };

  // Empties the mask for a buffer of this size, keeping its storage.
  void Reset(int width, int height);

  // Rect(l, t, r, b); reversed corners are sorted first.
  void AddRect(int32_t l, int32_t t, int32_t r, int32_t b);
  // The rectangle with each corner cut along a quarter of an ellipse w wide and h high.
  void AddRoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t w, int32_t h);
  // The same spans (sorted by Begin) in every row from top to bottom: how bands that share
  // their rows, such as the column bands of a comb, are added at the cost of copies.
  void AddSpansToRows(int32_t top, int32_t bottom, const std::vector<Span>& spans);
  // The filled triangle: the pixels whose centres lie inside it.
  void AddTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);

  // Union of what was added; call before reading, intersecting or combining.
  void Normalize();
  void IntersectWith(const Mask& other);  // both normalized
  void XorWith(const Mask& other);        // both normalized

  bool Contains(int x, int y) const;  // normalized
  bool IsEmpty() const;
  const std::vector<Span>& RowSpans(int y) const { return rows_[static_cast<size_t>(source_[static_cast<size_t>(y)])]; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Copies the pixels of src inside the mask to the same places in dst.
  void CopyInside(Bitmap& dst, const Bitmap& src) const;
  // Makes dst outside where the mask is and inside where it is not: each pixel written once.
  void CopyBoth(Bitmap& dst, const Bitmap& outside, const Bitmap& inside) const;

 private:
  void AddSpan(int32_t y, int64_t begin, int64_t end);
  void FlushPending();
  void FlushPending(Rect& r);
  // Gives every shared row its own copy before spans are added to it.
  void Unshare();
  // Makes each row from the rows of this mask and other by combine(a, b, out); rows alike to
  // the ones above in both share the result above.
  template <typename Combine>
  void CombineRows(const Mask& other, Combine combine);

  int width_ = 0, height_ = 0;
  std::vector<std::vector<Span>> rows_, spare_;
  std::vector<int32_t> source_, spareSource_;  // the row whose spans each row shows (at or above it)
  bool shared_ = false;  // some row shows another's spans
  std::vector<Span> scratch_;
  // Nothing added since the last union or combination: a further Normalize has nothing to do.
  bool normalized_ = false;
  std::array<Rect, 32> pending_{};  // rectangles added, not yet spread over their rows
  size_t nextSlot_ = 0;
};

}  // namespace lumora
