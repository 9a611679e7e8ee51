// JPEG pictures through libjpeg-turbo, decoded from memory.
#pragma once

#include <string>
#include <string_view>

#include "slideshow/Bitmap.h"

namespace lumora {

struct JpegInfo {
  int Width = 0, Height = 0;  // the picture's full size
};

// Decodes at the smallest DCT scale (1/8 to 8/8) whose result is at least minWidth x minHeight
// (0 x 0: the smallest; pass the full size, or nothing, for a full-size decode).
bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error, JpegInfo* info = nullptr,
                int minWidth = -1, int minHeight = -1);

}  // namespace lumora
