// Where two frames of one size differ: the window repaints only that. The frames are compared
// in tiles, and only on the tiles that a caller names as possibly changed.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"

namespace lumora {

class FrameDiff {
 public:
  static constexpr int kTile = 16;
  // More rectangles than this cost more to put on a window than the area they save.
  static constexpr size_t kMaxRects = 64;

  // Forgets what was considered; frames of w x h follow.
  void Reset(int32_t w, int32_t h);
  // The tiles that r touches may differ.
  void Consider(const Rect& r);
  // The tiles considered where a and b differ, as rectangles that do not overlap (whole tiles,
  // clipped to the frame): runs of tiles on a row, and such runs of the rows below that
  // match them, joined. Beyond kMaxRects, each row's runs become one, and beyond that rows
  // next to each other are joined, as few together as bring them to kMaxRects.
  const std::vector<Rect>& Compare(const Bitmap& a, const Bitmap& b);
  // The same for a frame b of another size or place: b's top-left pixel lies at `at` in a's
  // coordinates, and wherever b has no pixel, a is compared with the colour outside.
  const std::vector<Rect>& Compare(const Bitmap& a, const Bitmap& b, int32_t atX, int32_t atY, TColor outside);

 private:
  void Join(bool wholeRows);

  int32_t w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
  std::vector<uint8_t> tiles_;  // per tile: 0 not considered, 1 considered, 2 differs
  std::vector<Rect> rects_, open_, next_;
};

}  // namespace lumora
