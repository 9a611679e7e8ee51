// PNG pictures through libspng, decoded from memory: every colour type and bit depth,
// interlaced or not; transparent pixels are laid over the given colour.
#pragma once

#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"

namespace lumora {

// An embedded colour profile is applied before the transparency; the EXIF block (eXIf) is
// handed back in meta for the caller to orient the picture.
bool DecodePng(std::string_view bytes, TColor background, Bitmap& out, std::string& error,
               PictureMetadata* meta = nullptr);

}  // namespace lumora
