// Rows of the libraries' pixel layouts into the bitmap's blue-green-red, transparency laid
// over a colour.
#pragma once

#include <cstdint>

#include <optional>

#include "pictures/Resample.h"
#include "slideshow/Bitmap.h"

namespace lumora {

enum class RowSource { RGB, RGBA };

inline void PutRow(uint8_t* dst, const uint8_t* src, int count, RowSource source, TColor background) {
  if (source == RowSource::RGB) {
    for (int x = 0; x < count; ++x, dst += 3, src += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    return;
  }
  const int br = background & 0xFF, bg = (background >> 8) & 0xFF, bb = (background >> 16) & 0xFF;
  for (int x = 0; x < count; ++x, dst += 3, src += 4) {
    const int a = src[3];
    if (a == 255) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    } else {
      // Rounded a * s + (255 - a) * b over 255.
      auto mix = [a](int s, int b) {
        const int v = a * s + (255 - a) * b + 128;
        return static_cast<uint8_t>((v + (v >> 8)) >> 8);
      };
      dst[0] = mix(src[2], bb);
      dst[1] = mix(src[1], bg);
      dst[2] = mix(src[0], br);
    }
  }
}

// Rows of a decode, top to bottom, laid into the picture; a picture shown smaller than it was
// decoded is shrunk as its rows come, so it is never held whole.
class RowSink {
 public:
  RowSink(int srcW, int srcH, int outW, int outH) : srcW_(srcW) {
    if (outW != srcW || outH != srcH) {
      resampler_.emplace(srcW, srcH, outW, outH);
      row_ = Bitmap(srcW, 1);
    } else {
      picture_ = Bitmap(srcW, srcH);
    }
  }
  void Put(int y, const uint8_t* src, RowSource source, TColor background) {
    if (!resampler_) return PutRow(picture_.Row(y), src, srcW_, source, background);
    PutRow(row_.Row(0), src, srcW_, source, background);
    resampler_->AddRow(y, row_.Row(0));
  }
  // Once every row has come.
  Bitmap Take() { return resampler_ ? std::move(resampler_->Result()) : std::move(picture_); }

 private:
  int srcW_;
  std::optional<RowResampler> resampler_;
  Bitmap picture_, row_;
};

}  // namespace lumora
