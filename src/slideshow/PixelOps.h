// Pixel operations of the transitions: scaled and mirrored copies, the cross-fade and the
// swing. They address the 24-bit rows directly; scratch tables are kept between calls.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"

namespace lumora {

// Wider instructions than the SSE2 every Windows processor has, asked at run time.
bool HasSsse3();
bool HasAvx2();

class PixelCopier {
 public:
  // Copies source rectangle s of src into the area at origin (ox, oy) with extents (dw, dh),
  // repeating or dropping whole pixels. A negative extent mirrors the copy: it runs from the
  // origin toward smaller coordinates. Destination pixels outside dst or outside within, or whose
  // source pixel lies outside src, are left as they are: the pixels drawn inside within are
  // those the whole copy draws there. A source of zero width or height draws nothing. Returns
  // the rectangle it drew (empty when nothing).
  Rect Copy(Bitmap& dst, int32_t ox, int32_t oy, int32_t dw, int32_t dh, const Bitmap& src, const Rect& s,
            const Rect& within = kEverywhere);

  // Destination rectangle d <- source rectangle s; an empty or reversed d draws nothing.
  Rect Copy(Bitmap& dst, const Rect& d, const Bitmap& src, const Rect& s, const Rect& within = kEverywhere) {
    if (d.Right > d.Left && d.Bottom > d.Top) return Copy(dst, d.Left, d.Top, d.Width(), d.Height(), src, s, within);
    return {};
  }

  // The fold wipes' mirrored copy: s is clipped to src first; then each flipped axis of d
  // runs from its far edge + 1 back to its near edge - 1.
  Rect MirrorCopy(Bitmap& dst, Rect d, const Bitmap& src, Rect s, bool flipH, bool flipV);

 private:
  std::vector<int32_t> columns_;  // source byte offset of each visible destination column
  // A scaled row five pixels a step by byte shuffles (where the processor has SSSE3): each
  // step's source offset and its shuffle of the 16 source bytes from there.
  std::vector<int32_t> stepSource_;
  std::vector<uint8_t> stepShuffle_;
};

// Copies src into dst everywhere but inside the given rectangles.
void CopyOutside(Bitmap& dst, const Bitmap& src, const Rect* rects, int count);

// Screen := Screen * (100 - p) div 100 + New * p div 100, each byte, each product divided on
// its own (so two whites at 50 give 254).
void BlendFrames(Bitmap& screen, const Bitmap& next, uint8_t p);

// Each screen pixel (x, y) takes the new frame's pixel at its position turned by angle about
// (cx, cy), rounded to nearest (ties to even), when that lies inside the frame.
class Swinger {
 public:
  void Swing(Bitmap& screen, const Bitmap& next, int32_t cx, int32_t cy, double angle);

 private:
  std::vector<double> xc_, xs_;  // dx * cos and dx * sin for every column
  struct Run {
    int32_t Begin, End;
  };
  std::vector<Run> runs_;  // the columns of each row whose source lies in the picture
};

// Draws graphic unscaled over r, in as many rows and columns as cover it; only the pixels
// inside within.
void TileDraw(Bitmap& canvas, const Rect& r, const Bitmap& graphic, PixelCopier& copier,
              const Rect& within = kEverywhere);

}  // namespace lumora
