// Windows bitmap files in every form Windows writes: 1, 4, 8, 16, 24 and 32 bits a pixel,
// RLE4 and RLE8, bit fields, top-down and bottom-up. Decoded from memory into a 24-bit bitmap.
#pragma once

#include <string>
#include <string_view>

#include "slideshow/Bitmap.h"

namespace lumora {

// Pictures larger than this are refused before anything is allocated.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 200'000'000;

// False with a reason when the bytes are not a bitmap this reads, or are damaged.
bool DecodeBmp(std::string_view bytes, Bitmap& out, std::string& error);

}  // namespace lumora
