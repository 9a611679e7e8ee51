// WebP pictures through libwebp, decoded from memory: lossy and lossless, with transparency
// laid over the given colour; of an animation, its first frame.
#pragma once

#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"

namespace lumora {

using WebpInfo = FullSize;

// With wanted given, a still picture whose wanted size is smaller than its own is decoded
// straight at that size (the library scales while decoding). meta, when given, is filled
// before wanted is asked.
bool DecodeWebp(std::string_view bytes, TColor background, Bitmap& out, std::string& error,
                PictureMetadata* meta = nullptr, WebpInfo* info = nullptr, SizeWanted wanted = nullptr,
                void* context = nullptr);

}  // namespace lumora
