// Pictures that move while they show: each picture travels from a start framing to an end
// framing over its whole time on screen. The path is a pure function of the picture's size,
// the place it is shown in, the settings and a seed; the frames are resampled from it at
// fractional positions, so that a slow drift moves evenly instead of a pixel at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"

namespace lumora {

struct MotionSettings {
  bool On = false;
  int32_t ZoomPercent = 12;  // how far the framing zooms, 1 to 40
  // A picture of another shape than the screen fills it and travels along its long side.
  bool Fill = true;
};

inline constexpr int32_t kMotionZoomMin = 1, kMotionZoomMax = 40, kMotionZoomDefault = 12;

// Picture pixels a pixel that a framing is drawn from at most: a picture kept larger than that
// is shrunk first.
inline constexpr double kMaxStep = 1.5;

// The part of the picture shown over the destination, in the picture's own pixels; always of
// the destination's shape and inside the picture.
struct Framing {
  double X = 0, Y = 0, W = 0, H = 0;
};

class MotionPath {
 public:
  MotionPath() = default;
  // A pw x ph picture shown over destination (the whole screen when filling, else where the
  // fitted picture stands).
  MotionPath(int32_t pw, int32_t ph, const Rect& destination, int32_t zoomPercent, uint32_t seed);

  // t: the share of the picture's time on screen gone, 0 to 1 (clamped).
  Framing At(double t) const;
  // The eased share of the way at t: even in the middle, easing in and out over the ends.
  static double Eased(double t);

  const Framing& Start() const { return start_; }
  const Framing& End() const { return end_; }
  const Rect& Destination() const { return destination_; }

 private:
  Framing start_, end_;
  Rect destination_;
};

// Where a picture moves: the whole area when filling, else the fitted picture's place, centred
// (a smaller picture enlarged only when the show enlarges pictures).
Rect MotionDestination(int32_t pw, int32_t ph, const Rect& area, bool fill, bool enlarge);

// Draws the framing of picture into dst's destination rectangle, each pixel a weighted average
// of the picture around it, at fractional positions. scale: the picture's pixels per pixel of the framing's units (a
// picture kept smaller than its own size is drawn with the framing of its own size).
class FramingRenderer {
 public:
  // Only the pixels inside within are drawn: renderers of their own draw a frame's bands on
  // threads of their own.
  void Draw(Bitmap& dst, const Rect& destination, const Bitmap& picture, const Framing& framing, double scale = 1,
            const Rect& within = kEverywhere);

 private:
  static constexpr int kTaps = 3;      // a tent at most a pixel and a half each way covers three
  static constexpr int32_t kOne = 128;  // the weights' sum
  struct Taps {
    std::vector<int32_t> first;   // the first picture pixel each pixel blends
    std::vector<uint8_t> weight;  // the weights of it and the next two
  };
  static void MakeTaps(Taps& taps, double origin, double step, int32_t count);
  Taps tx_, ty_;
  std::vector<uint8_t> row_;  // the picture's rows blended down for one row of the frame
  // Five pixels a step across (where the processor has SSSE3): each step's offset in the row,
  // its shuffle of the 32 bytes from there and its weights.
  std::vector<int32_t> stepOffset_;
  std::vector<uint8_t> stepShuffle_;
  std::vector<uint16_t> stepWeight_;
};

// The size to keep a ownW x ownH picture at for a destination of dw x dh: enough that the
// closest framing is drawn without enlarging, the farthest at most kMaxStep picture pixels a pixel.
void MotionKeptSize(int32_t ownW, int32_t ownH, int32_t dw, int32_t dh, int32_t zoomPercent, int32_t& keptW,
                    int32_t& keptH);

}  // namespace lumora
