// A picture object: holds a graphic (possibly an empty 0 x 0 bitmap) or none.
#pragma once

#include <optional>

#include "slideshow/Bitmap.h"

namespace lumora {

struct TPicture {
  std::optional<Bitmap> Graphic;
  bool HasGraphic() const { return Graphic.has_value(); }
};

}  // namespace lumora
