// The catalogue of transition styles 0 to 127: what each style draws for one frame, as data.
#pragma once

#include <array>
#include <cstdint>

#include "slideshow/FrameContext.h"
#include "slideshow/Geometry.h"
#include "slideshow/Mask.h"

namespace lumora {

enum class StyleKind { Custom, Piece, Mask, Pixel };
StyleKind KindOfStyle(int style);  // for 0 to 127

// A copy of source rectangle S of the new frame into destination D of the screen buffer.
struct Piece {
  Rect D, S;
  bool MirrorH = false, MirrorV = false;  // drawn with the fold wipes' mirrored copy
};

struct Pieces {
  std::array<Piece, 4> Items{};
  int Count = 0;
  const Piece& Final() const { return Items[static_cast<size_t>(Count - 1)]; }
};

// Styles 1 to 57, in drawing order; the last piece is the final piece.
Pieces PiecesOfStyle(int style, const FrameContext& c);

// Styles 58 to 117 and 123 to 127: builds the mask into out (reset to the frame's size);
// scratch serves the styles that combine two masks.
void BuildStyleMask(int style, const FrameContext& c, Mask& out, Mask& scratch);

}  // namespace lumora
