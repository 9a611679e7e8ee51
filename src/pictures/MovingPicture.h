// A picture that moves while it shows, made ready for a surface off the surface's thread: a
// picture that pans and zooms, or a clip that plays.
#pragma once

#include <cstdint>
#include <memory>

#include "pictures/Composition.h"
#include "pictures/PictureLoader.h"
#include "slideshow/Bitmap.h"
#include "slideshow/Motion.h"

namespace lumora {

class MovingPicture {
 public:
  virtual ~MovingPicture() = default;
  // The frame at ms into its time on screen, into frame (the surface's size). Called on one
  // thread at a time.
  virtual void Draw(Bitmap& frame, double ms, FramingRenderer& renderer) const = 0;
  // Whether it has nothing more to show before its time is up (a clip damaged part-way, its
  // frames up to the damage shown): its turn is over, as a bad picture's is.
  virtual bool Stopped() const { return false; }

  double DurationMs = 1;  // from the start of its transition in to the start of its transition out
  int32_t Width = 0, Height = 0;  // the surface's
};

// The picture kept at the size its framings need, its path, what shows around it and its caption.
class PanZoomPicture final : public MovingPicture {
 public:
  void Draw(Bitmap& frame, double ms, FramingRenderer& renderer) const override;

  Bitmap Kept;
  double Scale = 1;  // kept pixels a pixel of the picture's own
  MotionPath Path;
  Bitmap Backdrop;   // the surface without the picture; empty when the picture covers it all
  CaptionLayer Caption;
};

// Takes a decoded picture (of any size; own is its size as shown) for a w x h surface: keeps it
// at the size its framings need, chooses its path from seed, and makes its caption (from its
// own description or date where the composition asks for that). The first frame goes to first.
std::shared_ptr<PanZoomPicture> MakeMovingPicture(Bitmap decoded, const LoadedSize& own, Composition& c, int32_t w,
                                                 int32_t h, TColor colour, TextRenderer* text,
                                                 const MotionSettings& motion, uint32_t seed, double durationMs,
                                                 Bitmap& first);

// The box to decode a picture into (never smaller than its framings need on a w x h surface,
// whatever its shape): a scaled decode then keeps the memory bounded.
inline void MotionDecodeBox(int32_t w, int32_t h, int32_t& boxW, int32_t& boxH) {
  boxW = 4 * w;
  boxH = 4 * h;
}

}  // namespace lumora
