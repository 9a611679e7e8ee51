// HEIC and AVIF pictures (HEIF files of HEVC or AV1 pictures) through libheif, decoded from
// memory: the primary picture, whole (grids of tiles too), with its own rotation, mirror and
// crop applied; transparency laid over the given colour; 10- and 12-bit pictures in 8 bits.
#pragma once

#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"

namespace lumora {

// True where this build decodes them (libheif is built in).
bool HeifDecoding();

// meta, when given, gets the EXIF block (for its description and date: its orientation is
// never applied on top of the file's own) and the colour profile: the embedded one, or one
// made from the file's colour primaries and transfer. wanted, when given, is asked with the
// picture's size as shown (after its own turns) and the picture shrunk to what it answers as
// it is taken from the library.
bool DecodeHeif(std::string_view bytes, TColor background, Bitmap& out, std::string& error,
                PictureMetadata* meta = nullptr, FullSize* info = nullptr, SizeWanted wanted = nullptr,
                void* context = nullptr);

}  // namespace lumora
