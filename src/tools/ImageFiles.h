// The tool's picture files: 24-bit BMP in and out, and animated GIF out.
#pragma once

#include <string>
#include <vector>

#include "slideshow/Bitmap.h"

namespace lumora {

// A 24-bit uncompressed BMP (bottom-up or top-down); on failure error says why.
bool ReadBmp24(const std::string& bytes, Bitmap& out, std::string& error);
std::string WriteBmp24(const Bitmap& b);

// An endlessly looping animation of equally sized frames, delayMs apart, in a fixed
// 256-colour palette (3 bits red, 3 green, 2 blue).
std::string WriteAnimatedGif(const std::vector<Bitmap>& frames, int delayMs);

}  // namespace lumora
