// The caption a picture of a show gets: its entry in the data file's [captions], else its file
// name, which the picture's own details may replace; none where the show draws no captions.
#pragma once

#include <string>

#include "pictures/Composition.h"
#include "settings/SaverData.h"

namespace lumora {

// What is known before the picture's file is read: the text and how dates are put.
void CaptionBeforeLoading(const SaverData& data, bool preview, const std::string& path, Composition& c);

}  // namespace lumora
