// The picture kinds Windows itself knows besides those decoded in the core: icons and
// metafiles, drawn onto the surface's colour, and whatever the system's registered imaging
// decoders read (TIFF, JPEG XR, JPEG XL, camera raw, HEIF where the core's decoder refuses one).
#pragma once

#include <string>
#include <vector>

#include "pictures/PictureLoader.h"

namespace lumora {

class Win32Pictures final : public PlatformPictures {
 public:
  bool Load(const std::string& path, const std::string& upperExtension, TColor colour, Bitmap& out,
            PictureMetadata& meta, std::string& error) override;
};

// The file extensions (".tif") that the system's registered imaging decoders name, lower-case,
// in their order (a name two decoders give comes twice).
std::vector<std::string> RegisteredPictureExtensions();

}  // namespace lumora
