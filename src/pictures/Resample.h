// Scaling a picture to a new size for display: shrinking averages the source area under each
// new pixel (fine detail does not shimmer from picture to picture); enlarging repeats pixels.
#pragma once

#include "slideshow/Bitmap.h"

namespace lumora {

Bitmap Resample(const Bitmap& src, int width, int height);

}  // namespace lumora
