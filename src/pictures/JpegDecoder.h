// JPEG pictures through libjpeg-turbo, decoded from memory.
#pragma once

#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"

namespace lumora {

using JpegInfo = FullSize;

using JpegSizeWanted = SizeWanted;

// Decodes at the smallest DCT scale (1/8 to 8/8) whose result is at least minWidth x minHeight
// (0 x 0: the smallest; -1 x -1, the default, for a full-size decode). With wanted given, it
// sets that least size once the picture's size is known. meta, when given, receives the EXIF
// block (APP1) and the colour profile (APP2) before wanted is asked; the profile is left for
// the caller to apply. With exact, a decode larger than the least size is shrunk to exactly it
// row by row as it decodes (as Resample would, bit for bit), never held whole.
bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error, JpegInfo* info = nullptr,
                int minWidth = -1, int minHeight = -1, JpegSizeWanted wanted = nullptr, void* context = nullptr,
                PictureMetadata* meta = nullptr, bool exact = false);

}  // namespace lumora
