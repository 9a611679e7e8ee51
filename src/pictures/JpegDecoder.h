// JPEG pictures through libjpeg-turbo, decoded from memory.
#pragma once

#include <string>
#include <string_view>

#include "slideshow/Bitmap.h"

namespace lumora {

struct JpegInfo {
  int Width = 0, Height = 0;  // the picture's full size
};

// Asked with the picture's full size; answers the least size the decode must give.
using JpegSizeWanted = void (*)(void* context, int fullWidth, int fullHeight, int* minWidth, int* minHeight);

// Decodes at the smallest DCT scale (1/8 to 8/8) whose result is at least minWidth x minHeight
// (0 x 0: the smallest; -1 x -1, the default, for a full-size decode). With wanted given, it
// sets that least size once the picture's size is known.
bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error, JpegInfo* info = nullptr,
                int minWidth = -1, int minHeight = -1, JpegSizeWanted wanted = nullptr, void* context = nullptr);

}  // namespace lumora
