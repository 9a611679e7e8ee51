// PNG pictures through libspng, decoded from memory: every colour type and bit depth,
// interlaced or not; transparent pixels are laid over the given colour.
#pragma once

#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"

namespace lumora {

using PngInfo = FullSize;

// The EXIF block (eXIf) and colour profile (iCCP) are handed back in meta; the profile is
// applied here only to a picture with transparency (before it is laid over the colour). With
// wanted given, a picture whose wanted size is smaller than its own is shrunk row by row as it
// decodes (as Resample would, bit for bit), never held whole.
bool DecodePng(std::string_view bytes, TColor background, Bitmap& out, std::string& error,
               PictureMetadata* meta = nullptr, PngInfo* info = nullptr, SizeWanted wanted = nullptr,
               void* context = nullptr);

}  // namespace lumora
