// How a caption stands out from the photo under it: a soft shadow, an outline, or a translucent
// band behind the text, made from the text's own coverage so that every text renderer gives
// the same look.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/Composition.h"

namespace lumora {

enum CaptionEffect : uint8_t { kCaptionPlain = 0, kCaptionShadow = 1, kCaptionOutline = 2, kCaptionBand = 3 };

// The caption's text at (x, y), tw x th as measured, on the canvas, over its effect: what lies
// under and around the letters darkened (lightened, for dark text). Any other effect: the text
// alone, as the renderer draws it.
void DrawCaptionText(Bitmap& canvas, int32_t x, int32_t y, int32_t tw, int32_t th, const TFont& font,
                     const std::string& text, uint8_t effect, TextRenderer& renderer);

// How far around the measured text an effect draws, for a text th pixels high.
int32_t CaptionEffectReach(int32_t th);

}  // namespace lumora
