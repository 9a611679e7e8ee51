// A text renderer whose captions take no room and draw nothing, for tests about pictures.
#pragma once

#include "pictures/Composition.h"

namespace lumora::test {

class NoText : public TextRenderer {
 public:
  void Measure(const TFont&, const std::string&, int32_t& w, int32_t& h) override { w = h = 0; }
  void Draw(Bitmap&, int32_t, int32_t, const TFont&, const std::string&) override {}
};

}  // namespace lumora::test
