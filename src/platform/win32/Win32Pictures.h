// The picture kinds Windows itself knows besides BMP, JPEG and GIF: icons and metafiles,
// drawn onto the surface's colour.
#pragma once

#include "pictures/PictureLoader.h"

namespace lumora {

class Win32Pictures final : public PlatformPictures {
 public:
  bool Load(const std::string& path, const std::string& upperExtension, TColor colour, Bitmap& out) override;
};

}  // namespace lumora
