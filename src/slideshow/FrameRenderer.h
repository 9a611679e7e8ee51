// Draws one transition frame of a built-in style (1 to 127) into the screen buffer, which
// holds the old frame when it is called. Keeps its masks and tables from frame to frame.
#pragma once

#include <array>

#include "slideshow/Bitmap.h"
#include "slideshow/Catalogue.h"
#include "slideshow/PixelOps.h"
#include "slideshow/Random.h"

namespace lumora {

class FrameRenderer {
 public:
  // The rectangles the frame changed, in the order they were drawn; the last is the final one.
  struct Changed {
    std::array<Rect, 4> Rects{};
    int Count = 0;
  };

  Changed Draw(Bitmap& screen, const Bitmap& next, int style, int progress, int step);

  // The whole frame from the old one: old copied into screen, then Draw.
  Changed Render(Bitmap& screen, const Bitmap& old, const Bitmap& next, int style, int progress, int step);

  // What the random styles draw from.
  RandomSource Random;

 private:
  Rect DrawPiece(Bitmap& screen, const Bitmap& next, const Piece& piece);
  static Changed ChangedBy(const Pieces& pieces);

  PixelCopier copier_;
  Swinger swinger_;
  Mask mask_, scratch_;
};

}  // namespace lumora
