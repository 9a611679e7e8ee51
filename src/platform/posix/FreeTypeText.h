// Caption text on Linux: FreeType glyphs in the face fontconfig finds for the font's name
// (the nearest one it has when that face is missing).
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "pictures/Composition.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace lumora {

class FreeTypeText final : public TextRenderer {
 public:
  FreeTypeText();
  ~FreeTypeText() override;
  FreeTypeText(const FreeTypeText&) = delete;
  FreeTypeText& operator=(const FreeTypeText&) = delete;

  void Measure(const TFont& font, const std::string& text, int32_t& width, int32_t& height) override;
  void Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) override;
  // The C library's words of the user's locale (LC_TIME, LC_ALL, LANG) for the month.
  std::string FormatTaken(const TakenDate& taken, int form = 0) override;

 private:
  FT_Face FaceFor(const TFont& font);

  std::mutex mutex_;  // one library and its faces, for pictures composed on several threads
  FT_Library library_ = nullptr;
  bool started_ = false;
  std::map<std::tuple<std::string, bool, bool>, FT_Face> faces_;
};

}  // namespace lumora
