/*
 * Measures and draws caption text with FreeType, and words a picture's date in the user's locale.
 * Measure and Draw take the same path: lock the mutex, get a face from FaceFor, size it, then walk
 * the text's code points adding whole-pixel advances, so a measured width equals the distance
 * Draw's pen travels. The cache is keyed by name, bold and italic but not by size, so SetSize has
 * to follow FaceFor on every call. FormatTaken uses none of this shared state and takes no lock.
 */
#include "platform/posix/FreeTypeText.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <locale.h>
#include <time.h>

#include <algorithm>

#include "settings/Text.h"

namespace lumora {

namespace {

// Sizes in points at the dots an inch of the screen the caption is for (96 unless told).
void SetSize(FT_Face face, const TFont& font) {
  // FreeType takes sizes in 64ths of a point, hence the 64, and a width of 0 means the same as the
  // height. A size of 12 points at 96 dots an inch comes to 12 * 96 / 72 = 16 pixels to the em.
  const FT_UInt dpi = static_cast<FT_UInt>(CaptionDpi(font.Dpi));
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(CaptionPoints(font.Size, font.Dpi)) * 64, dpi, dpi);
}

}  // namespace

FreeTypeText::FreeTypeText() = default;

// The faces go before the library that made them. The map can hold null entries for fonts that
// could not be opened, and these are skipped.
FreeTypeText::~FreeTypeText() {
  for (auto& [key, face] : faces_)
    if (face) FT_Done_Face(face);
  if (library_) FT_Done_FreeType(library_);
  if (started_) FcFini();
}

// The caller must hold mutex_. The face returned stays owned by faces_ and carries whatever size
// its last user set.
FT_Face FreeTypeText::FaceFor(const TFont& font) {
  const auto key = std::make_tuple(font.Name, font.Bold, font.Italic);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;
  // Fontconfig's start reads the font configuration (tens of milliseconds): only a show that
  // draws a caption pays for it.
  if (!started_) {
    FT_Init_FreeType(&library_);
    FcInit();
    started_ = true;
  }
  FT_Face face = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.Name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Both substitutions have to run before FcFontMatch: they add the configuration's aliases and
  // fill in what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    // The file name points into the match, so the face must be opened before the match is
    // destroyed.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && library_) {
      // A font collection keeps several faces in one file; the index picks one and stays 0 when
      // the match names none.
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  // A null is remembered too, so a font that cannot be opened is searched for once and not at
  // every caption.
  faces_[key] = face;
  return face;
}

void FreeTypeText::Measure(const TFont& font, const std::string& text, int32_t& width, int32_t& height) {
  std::lock_guard<std::mutex> lock(mutex_);
  width = height = 0;
  FT_Face face = FaceFor(font);
  if (!face) return;
  SetSize(face, font);
  // The descender is negative, so subtracting it adds the part below the baseline. In 64ths of a
  // pixel, 960 and -256 give 1216, which is 19 pixels.
  height = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  for (char32_t c : SaverTextCodePoints(text))
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) == 0) width += static_cast<int32_t>(face->glyph->advance.x >> 6);
}

void FreeTypeText::Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  FT_Face face = FaceFor(font);
  if (!face) return;
  SetSize(face, font);
  // The font's colour has red in its lowest byte, while the canvas stores blue first, so blend
  // writes cb, cg, cr in that order.
  const uint8_t cr = static_cast<uint8_t>(font.Colour), cg = static_cast<uint8_t>(font.Colour >> 8),
                cb = static_cast<uint8_t>(font.Colour >> 16);
  // Mixes the text colour over the pixel by its coverage and ignores points off the canvas.
  // Coverage 128 of black over 200 gives 200 * 127 / 255 = 99.
  auto blend = [&](int32_t px, int32_t py, uint32_t alpha) {
    if (px < 0 || py < 0 || px >= canvas.Width() || py >= canvas.Height() || alpha == 0) return;
    uint8_t* p = canvas.Row(py) + 3 * px;
    p[0] = static_cast<uint8_t>((p[0] * (255 - alpha) + cb * alpha) / 255);
    p[1] = static_cast<uint8_t>((p[1] * (255 - alpha) + cg * alpha) / 255);
    p[2] = static_cast<uint8_t>((p[2] * (255 - alpha) + cr * alpha) / 255);
  };
  // The caller's y is the top of the text; glyphs stand on a baseline one ascender lower.
  const int32_t ascender = static_cast<int32_t>(face->size->metrics.ascender >> 6);
  const int32_t baseline = y + ascender;
  int32_t penX = x;
  for (char32_t c : SaverTextCodePoints(text)) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    // Only a glyph that reaches into the canvas is rasterised.
    const FT_Glyph_Metrics& m = g->metrics;
    // The box has a pixel to spare on each side for rounding and smoothed edges. With the pen at
    // 10 and a bearing of 128 (2 pixels), left is 11.
    const int64_t left = penX + (m.horiBearingX >> 6) - 1, top = baseline - (m.horiBearingY >> 6) - 1;
    const bool visible = left < canvas.Width() && top < canvas.Height() && left + (m.width >> 6) + 2 > 0 &&
                         top + (m.height >> 6) + 2 > 0;
    if (visible && FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0) {
      // bitmap_top counts upwards from the baseline, so it is subtracted where canvas rows count
      // downwards.
      const int32_t gx = penX + g->bitmap_left, gy = baseline - g->bitmap_top;
      const int32_t rows = static_cast<int32_t>(g->bitmap.rows), cols = static_cast<int32_t>(g->bitmap.width);
      // Starts and ends are cut to the canvas: a glyph with gy = -3 begins at its row 3.
      for (int32_t row = std::max(0, -gy); row < std::min(rows, canvas.Height() - gy); ++row)
        for (int32_t col = std::max(0, -gx); col < std::min(cols, canvas.Width() - gx); ++col)
          blend(gx + col, gy + row, g->bitmap.buffer[row * g->bitmap.pitch + col]);
    }
    // The pen moves on for glyphs that were not visible as well; otherwise later ones would shift
    // and the lines below would end short.
    penX += static_cast<int32_t>(g->advance.x >> 6);
  }
  // Lines one pixel thick per 12 of height or so, under the baseline and through the middle.
  const int32_t thickness = std::max<int32_t>(1, static_cast<int32_t>((face->size->metrics.y_ppem + 11) / 12));
  auto line = [&](int32_t top) {
    for (int32_t ly = std::max(top, 0); ly < std::min(top + thickness, canvas.Height()); ++ly)
      for (int32_t lx = std::max(x, 0); lx < std::min(penX, canvas.Width()); ++lx) blend(lx, ly, 255);
  };
  if (font.Underline) line(baseline + 2);
  if (font.StrikeOut) line(baseline - ascender / 3);
}

// Falls back to the base class's wording for a form outside the three handled here, a month
// outside 1 to 12, a locale that cannot be opened, or a result that does not fit the buffer.
std::string FreeTypeText::FormatTaken(const TakenDate& t, int form) {
  if (form < kTakenFullDate || form > kTakenYear || t.Month < 1 || t.Month > 12) return TextRenderer::FormatTaken(t, form);
  // The user's locale, read once for the process.
  static const locale_t words = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!words) return TextRenderer::FormatTaken(t, form);
  std::tm when{};
  when.tm_year = t.Year - 1900;
  when.tm_mon = t.Month - 1;
  when.tm_mday = t.Day;
  when.tm_hour = 12;
  // "%-d" leaves out the leading zero, so the fifth is written 5 and not 05.
  const char* pattern = form == kTakenFullDate ? "%-d %B %Y" : form == kTakenMonthAndYear ? "%B %Y" : "%Y";
  char text[128];
  const size_t n = strftime_l(text, sizeof text, pattern, &when, words);
  return n ? std::string(text, n) : TextRenderer::FormatTaken(t, form);
}

}  // namespace lumora
