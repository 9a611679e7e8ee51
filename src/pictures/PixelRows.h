// Rows of the libraries' pixel layouts into the bitmap's blue-green-red, transparency laid
// over a colour.
#pragma once

#include <cstdint>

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

}  // namespace lumora
