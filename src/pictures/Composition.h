// Composing a loaded picture for the show: fitting it to the surface, placing it on the
// background colour or image, drawing its caption and padding it over the previous picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pictures/PictureMetadata.h"
#include "slideshow/Bitmap.h"
#include "slideshow/Geometry.h"
#include "slideshow/Random.h"

namespace lumora {

struct TFont {
  std::string Name = "MS Sans Serif";
  int32_t Size = 9;  // points
  TColor Colour = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int32_t Dpi = 96;  // the dots an inch of the screen it is drawn for: a point is Dpi / 72 pixels
};

// Letters taller than the largest screen are never seen whole: a caption font above this many
// points (4320 pixels a letter at 96 dots an inch, an 8K screen's height) is drawn at it, which
// bounds what is ever rasterised; at a higher resolution, at the points of 4320 pixels there.
inline constexpr int32_t kMaxCaptionPoints = 3240;
inline int32_t CaptionDpi(int32_t dpi) { return dpi < 48 ? 48 : dpi > 960 ? 960 : dpi; }
inline int32_t CaptionPoints(int32_t size, int32_t dpi = 96) {
  const int32_t most = kMaxCaptionPoints * 96 / CaptionDpi(dpi);
  return size < 1 ? 1 : size > most ? most : size;
}

// What the platform offers for caption text: one line, measured and drawn without a box; the
// drawing costs what its visible part costs. Pictures are composed on several threads at once.
class TextRenderer {
 public:
  virtual ~TextRenderer() = default;
  virtual void Measure(const TFont& font, const std::string& text, int32_t& width, int32_t& height) = 0;
  virtual void Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) = 0;
  // The date a picture was taken, for its caption, in a form of TakenForm: the user's own words
  // where the platform knows them; else "2024-07-14 05:32", "14 July 2024", "July 2024", "2024".
  virtual std::string FormatTaken(const TakenDate& taken, int form = 0);
  // A text from a picture's metadata (UTF-8 in practice) as the saver's own text.
  virtual std::string MetadataText(const std::string& text) { return text; }
  // FormatTaken's words in UTF-8, to be joined with other metadata words.
  virtual std::string TakenWords(const TakenDate& taken, int form) { return FormatTaken(taken, form); }
  // A country's name (UTF-8) in the user's language where the platform knows it, by its ISO
  // 3166 code; else the English one given.
  virtual std::string CountryName(const std::string& code, const std::string& english);
};

// What a caption made of a photo's metadata says, in the order of CaptionParts; none of them
// set: its description, else its date.
enum CaptionPart : uint8_t { kNoPart = 0, kPartDescription = 1, kPartPlace = 2, kPartDate = 3 };
using CaptionParts = std::array<uint8_t, 3>;
// "place, date" and the like (commas or spaces, any case; unknown and repeated words left out);
// everyWordOnce tells whether every word was a part, each once.
CaptionParts ParseCaptionParts(std::string_view words, bool* everyWordOnce = nullptr);
// The parts as CaptionParts writes them: "place,date".
std::string CaptionPartsText(const CaptionParts& parts);
// The parts joined as a caption says them.
inline constexpr const char* kCaptionPartGap = " \xC2\xB7 ";  // a middle dot, UTF-8

// How a caption gives the date a picture was taken: 0 the short date and time, 1 the full
// date, 2 the month and year, 3 the year.
enum TakenForm : uint8_t { kTakenDateAndTime = 0, kTakenFullDate = 1, kTakenMonthAndYear = 2, kTakenYear = 3 };

struct PictureSize {
  int32_t W = 0, H = 0;
  int32_t Width() const { return W; }
  int32_t Height() const { return H; }
};

// The composition fields of the picture surface. Copied for each picture composed off the
// surface's thread: nothing in it is large.
struct Composition {
  bool ComposePicture = true, FitPictures = false, FitAlways = false;
  int32_t FittedHeight = 0;  // the picture's height right after fitting
  std::optional<PictureSize> Previous;  // the picture composed before, unpadded: what the next is padded to
  bool PadToClient = false;
  std::string CaptionText;
  // The caption text is only a stand-in: the picture's own description, else the date it was
  // taken, replaces it when the picture has one.
  bool CaptionFromMetadata = false;
  uint8_t DateForm = kTakenDateAndTime;  // a TakenForm
  CaptionParts Parts{};
  TFont CaptionFont;
  uint8_t CaptionEffect = 0;  // 0 the text alone, 1 a soft shadow, 2 an outline, 3 a band behind it
  uint8_t CaptionPosition = 0;  // 0 none, 1 below, 2 above, 3 bottom, 4 top, 5 at (X, Y); others as 3
  int32_t CaptionX = 0, CaptionY = 0;
  bool RandomPosition = false;
  RandomSource* Random = nullptr;  // what random positions are drawn from; none: centred
  uint8_t BackImageMode = 0;  // 0 colour, 1 image tiled, others image stretched
  // 1: a picture that leaves part of the surface bare shows over a blurred, darkened fill of
  // itself there instead of the colour or the background image.
  uint8_t PortraitMode = 0;
  // With PortraitMode: a portrait on a landscape surface is shown beside the next portrait
  // (ComposePairPicture).
  bool PairPortraits = false;
  std::shared_ptr<const Bitmap> BackImage;
};

struct Point {
  int32_t X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// The size a pw x ph picture takes on a w x h surface: the limiting side becomes the surface's,
// the other follows the exact quotient, truncated. Unchanged when it fits and always is off.
void FittedSize(int32_t pw, int32_t ph, int32_t w, int32_t h, bool always, int32_t& outW, int32_t& outH);

void FitPicture(Bitmap& picture, int32_t w, int32_t h, bool always);
// The same for a bitmap decoded at another size than the picture's own ownW x ownH.
void FitPicture(Bitmap& picture, int32_t w, int32_t h, bool always, int32_t ownW, int32_t ownH);
// What a w x h surface shows where there is no picture: the colour, or the background image.
Bitmap Backdrop(const Composition& c, int32_t w, int32_t h, TColor colour);
void ComposeOnBackground(Bitmap& picture, const Composition& c, int32_t w, int32_t h, TColor colour);
Point CaptionOrigin(const Composition& c, int32_t w, int32_t h, int32_t textW, int32_t textH);
// Without a text renderer there is no caption.
void CaptionStep(Bitmap& picture, const Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text);
// A caption kept apart from the picture, to be laid over each frame of a picture that moves:
// the text drawn on black, and per channel how much of what lies under it shows through
// (drawn on white less drawn on black), so that any text renderer's blending is kept.
struct CaptionLayer {
  Rect Box;  // on the surface
  Bitmap OnBlack, Through;
  bool Empty() const { return Box.Width() <= 0 || Box.Height() <= 0; }
};
// The caption as CaptionStep would draw it on a w x h surface; empty without one.
CaptionLayer MakeCaptionLayer(const Composition& c, int32_t w, int32_t h, TextRenderer* text);
void DrawCaptionLayer(Bitmap& frame, const CaptionLayer& layer);
void SavePrevious(Composition& c, const Bitmap& picture);
void PadToPrevious(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour);

// Every step after loading, in order: fit (when on), remember the height, background,
// caption, keep the previous picture, pad. ownW x ownH is the picture's own size, which a
// scaled decode may have made larger than the bitmap: the fitted size comes from it.
void ComposeLoadedPicture(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text,
                          int32_t ownW, int32_t ownH);
// Two portraits side by side on a landscape surface: each fitted into its half (from its own
// size), centred together over the blurred fill of the first, then the caption, kept and padded as one picture.
void ComposePairPicture(Bitmap& first, Bitmap second, Composition& c, int32_t w, int32_t h, TColor colour,
                        TextRenderer* text, PictureSize ownFirst, PictureSize ownSecond);
inline void ComposeLoadedPicture(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour,
                                 TextRenderer* text) {
  ComposeLoadedPicture(picture, c, w, h, colour, text, picture.Width(), picture.Height());
}

}  // namespace lumora
