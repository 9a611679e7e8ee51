// What shows around a picture of another shape than the screen (a portrait on a landscape
// monitor) instead of bars: the picture itself, cropped to the screen's shape, blurred and
// darkened.
#pragma once

#include <cstdint>

#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"

namespace lumora {

// A w x h fill made from the picture, drawn only outside `skip` (where the picture itself will
// go; the pixels there are left as they are): its cost is the bars', not the screen's.
Bitmap BlurredFill(const Bitmap& picture, int32_t w, int32_t h, const Rect& skip = {});

// Pictures more than this far apart in shape from the screen (the larger quotient of the two
// shapes over the smaller) move within their fitted place over the fill rather than being cut
// to the screen's shape: portraits and squares on a landscape screen; a 4:3 photo on a 16:9
// screen (1.33) still fills it.
inline constexpr double kFarShape = 1.35;
bool FarInShape(int32_t pw, int32_t ph, int32_t w, int32_t h);

}  // namespace lumora
