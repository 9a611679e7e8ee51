// Caption text on Windows: GDI's own font mapping and smoothed glyphs, drawn without a box.
#pragma once

#include "pictures/Composition.h"

namespace lumora {

class GdiText final : public TextRenderer {
 public:
  void Measure(const TFont& font, const std::string& text, int32_t& width, int32_t& height) override;
  void Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) override;
  // In the user's short date and time forms.
  std::string FormatTaken(const TakenDate& taken, int form = 0) override;
  std::string TakenWords(const TakenDate& taken, int form) override;
  // In the user's language (GetGeoInfoEx) where Windows has it.
  std::string CountryName(const std::string& code, const std::string& english) override;
  // UTF-8 in the code page where it holds every character (as listed names are).
  std::string MetadataText(const std::string& text) override;
};

}  // namespace lumora
