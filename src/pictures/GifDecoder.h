// The first frame of a GIF picture through giflib, decoded from memory.
#pragma once

#include <string>
#include <string_view>

#include "slideshow/Bitmap.h"

namespace lumora {

// The picture has the GIF's screen size; its first frame is drawn at its place, and
// transparent pixels and whatever the frame leaves uncovered take the given colour.
bool DecodeGif(std::string_view bytes, TColor background, Bitmap& out, std::string& error);

}  // namespace lumora
