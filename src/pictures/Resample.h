// Scaling a picture to a new size for display: shrinking averages the source area under each
// new pixel (fine detail does not shimmer from picture to picture); enlarging repeats pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"

namespace lumora {

Bitmap Resample(const Bitmap& src, int width, int height);

// The same scaling fed one source row at a time, top to bottom, so that a decoder can shrink
// a picture as it decodes it without ever holding it whole. The result is Resample's, bit for bit.
class RowResampler {
 public:
  RowResampler(int srcWidth, int srcHeight, int width, int height);
  // Source row y (blue, green, red; srcWidth pixels). Rows come in order, each once.
  void AddRow(int y, const uint8_t* bgr);
  // Complete once every source row has come.
  Bitmap& Result() { return out_; }

 private:
  struct Taps {
    std::vector<int32_t> first, count;
    std::vector<int32_t> index;
    std::vector<uint32_t> weight;
  };
  static Taps MakeTaps(int src, int dst);
  void Horizontal(const uint8_t* in);
  void Finish(int d);

  int srcH_;
  Bitmap out_;
  Taps tx_, ty_;
  std::vector<uint32_t> row_;
  // Accumulators of the destination row being summed and the next (a boundary source row
  // weighs in both).
  std::vector<uint64_t> acc_[2];
  int next_ = 0;  // the first destination row not yet written
};

}  // namespace lumora
