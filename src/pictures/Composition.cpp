/*
 * Turns a loaded bitmap into the frame that is shown. ComposeLoadedPicture and ComposePairPicture
 * run the whole chain, each step replacing the bitmap in place: fitting, background, caption,
 * padding. The Composition holds the settings and also two values handed on between calls:
 * FittedHeight, which places the caption, and Previous, which carries a size over to the next
 * picture. The steps therefore depend on their order. For pictures that move, MakeCaptionLayer and
 * DrawCaptionLayer keep the caption apart, so that it can be laid over each frame.
 */
#include "pictures/Composition.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "pictures/CaptionLook.h"
#include "pictures/PortraitFill.h"
#include "pictures/Resample.h"
#include "slideshow/PixelOps.h"
#include "slideshow/Random.h"

namespace lumora {

namespace {

// Draws src unscaled with its top-left at (x, y), clipped to dst.
void DrawAt(Bitmap& dst, const Bitmap& src, int32_t x, int32_t y) {
  // Clipping is done in dst coordinates and then carried back into src, at 3 bytes a pixel. With x
  // = -5 and a src 20 wide, x0 is 0, and the copy starts at src column 5 and takes 15 pixels.
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = std::min(x + src.Width(), dst.Width()), y1 = std::min(y + src.Height(), dst.Height());
  for (int32_t row = y0; row < y1; ++row) CopyPixels(dst.Row(row) + 3 * x0, src.Row(row - y) + 3 * (x0 - x), x1 - x0);
}

}  // namespace

std::string TextRenderer::FormatTaken(const TakenDate& t, int form) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  // A month outside 1 to 12 gives an empty name instead of an index outside kMonths.
  const char* month = t.Month >= 1 && t.Month <= 12 ? kMonths[t.Month - 1] : "";
  char text[64];
  switch (form) {
    case kTakenFullDate: std::snprintf(text, sizeof text, "%d %s %04d", t.Day, month, t.Year); break;
    case kTakenMonthAndYear: std::snprintf(text, sizeof text, "%s %04d", month, t.Year); break;
    case kTakenYear: std::snprintf(text, sizeof text, "%04d", t.Year); break;
    default:
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
      break;
  }
  return text;
}

std::string TextRenderer::CountryName(const std::string&, const std::string& english) { return english; }

namespace {
// These stay in lower case: ParseCaptionParts lowers only the letters of its input before
// comparing. The empty entry 0 keeps the indexes equal to the enum's values.
constexpr std::string_view kPartNames[] = {"", "description", "place", "date"};  // by CaptionPart
}  // namespace

// In "Date, place" the comma and the space enclose an empty word, which is skipped, and the result
// is {3, 2, 0}. Unused slots stay kNoPart, which ends the list for CaptionPartsText.
CaptionParts ParseCaptionParts(std::string_view words, bool* everyWordOnce) {
  CaptionParts parts{};
  size_t count = 0, wordCount = 0;
  for (size_t at = 0; at < words.size();) {
    const size_t end = std::min(words.find_first_of(", ", at), words.size());
    const std::string_view word = words.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    ++wordCount;
    for (uint8_t part = kPartDescription; part <= kPartDate; ++part) {
      const std::string_view name = kPartNames[part];
      const bool same = word.size() == name.size() &&
                        std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                        });
      if (same && count < parts.size() && std::find(parts.begin(), parts.begin() + count, part) == parts.begin() + count)
        parts[count++] = part;
    }
  }
  // Unknown and repeated words raise wordCount but not count: "place place" gives 2 against 1, so
  // false. Text without any word gives false too.
  if (everyWordOnce) *everyWordOnce = count > 0 && count == wordCount;
  return parts;
}

std::string CaptionPartsText(const CaptionParts& parts) {
  std::string text;
  for (uint8_t part : parts) {
    if (part == kNoPart) break;
    if (!text.empty()) text += ',';
    text += kPartNames[part];
  }
  return text;
}

void FittedSize(int32_t pw, int32_t ph, int32_t w, int32_t h, bool always, int32_t& outW, int32_t& outH) {
  outW = pw;
  outH = ph;
  if (!always && pw <= w && ph <= h) return;
  if (pw <= 0 || ph <= 0) return;
  // Compares pw / w with ph / h by cross-multiplying in 64 bits, which avoids both rounding and
  // overflow. For 4000 x 3000 on 1920 x 1080, 4320000 is less than 5760000, so the height limits:
  // outH is 1080 and outW is 4000 * 1080 / 3000 = 1440.
  if (int64_t(pw) * h >= int64_t(ph) * w) {
    outW = w;
    outH = static_cast<int32_t>(int64_t(ph) * w / pw);
  } else {
    outH = h;
    outW = static_cast<int32_t>(int64_t(pw) * h / ph);
  }
}

void FitPicture(Bitmap& picture, int32_t w, int32_t h, bool always) {
  FitPicture(picture, w, h, always, picture.Width(), picture.Height());
}

void FitPicture(Bitmap& picture, int32_t w, int32_t h, bool always, int32_t ownW, int32_t ownH) {
  int32_t fw, fh;
  // A 4000 x 3000 picture decoded at 2000 x 1500 for a 2500 x 2000 surface becomes 2500 x 1875.
  // Judged by the bitmap alone it would already fit and, with always off, stay too small.
  FittedSize(ownW, ownH, w, h, always, fw, fh);
  if (fw == picture.Width() && fh == picture.Height()) return;
  picture = Resample(picture, fw, fh);
}

Bitmap Backdrop(const Composition& c, int32_t w, int32_t h, TColor colour) {
  Bitmap backdrop(w, h, colour);
  // A missing or empty image falls back to the plain colour, whatever the mode.
  if (c.BackImageMode != 0 && c.BackImage && !c.BackImage->Empty()) {
    if (c.BackImageMode == 1) {
      PixelCopier copier;
      TileDraw(backdrop, Rect{0, 0, w, h}, *c.BackImage, copier);
    } else {
      backdrop = Resample(*c.BackImage, w, h);
    }
  }
  return backdrop;
}

void ComposeOnBackground(Bitmap& picture, const Composition& c, int32_t w, int32_t h, TColor colour) {
  const int32_t pw = picture.Width(), ph = picture.Height();
  const bool random = c.RandomPosition && c.Random && (pw < w || ph < h);
  const bool back = c.BackImageMode != 0;
  const bool fill = c.PortraitMode == 1 && (pw < w || ph < h);
  // With nothing to place it on, the picture keeps its own size here, so later steps can't assume
  // a w x h bitmap.
  if (!random && !back && !fill) return;
  Point at{(w - pw) / 2, (h - ph) / 2};
  // Each axis is drawn on its own, and only where there is room; an axis without room starts at 0.
  if (random) {
    at.X = w - pw > 0 ? (*c.Random)(w - pw) : 0;
    at.Y = h - ph > 0 ? (*c.Random)(h - ph) : 0;
  }
  // The blurred fill wins over a background image. It is made from the picture, so the picture may
  // only be replaced afterwards.
  Bitmap composed = fill ? BlurredFill(picture, w, h, Rect{at.X, at.Y, at.X + pw, at.Y + ph}) : Backdrop(c, w, h, colour);
  DrawAt(composed, picture, at.X, at.Y);
  picture = std::move(composed);
}

Point CaptionOrigin(const Composition& c, int32_t w, int32_t h, int32_t tw, int32_t th) {
  Point p;
  if (c.CaptionPosition == 5) {
    p = {std::max(c.CaptionX, 0), std::max(c.CaptionY, 0)};
    // A point beyond the right or bottom edge, perhaps chosen for a larger surface, is brought
    // back so that the text ends at that edge.
    if (p.X > w) p.X = w - tw;
    if (p.Y > h) p.Y = h - th;
    return p;
  }
  p.X = (w - tw) / 2;
  // Relies on FittedHeight being set before, and on the picture being centred. With h = 1080 and a
  // fitted height of 800, top is 140: a caption below starts at 950, and one above with th = 40
  // starts at 90.
  const int32_t fh = c.FittedHeight, top = (h - fh) / 2;
  switch (c.CaptionPosition) {
    case 1: p.Y = top + fh + 10; break;
    case 2: p.Y = top - (th + 10); break;
    case 4: p.Y = 10; break;
    default: p.Y = h - (th + 10); break;
  }
  // A picture as high as the surface leaves no room above it; the caption then moves down to 10
  // and lies over the picture.
  p.Y = std::max(p.Y, 10);
  p.X = std::max(p.X, 0);
  return p;
}

void CaptionStep(Bitmap& picture, const Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text) {
  if (!text || c.CaptionText.empty() || c.CaptionPosition == 0) return;
  // The picture may still be smaller than the surface, so it is first centred on a w x h canvas;
  // the caption can then lie outside it. One that already has the surface's size lands at (0, 0)
  // and covers the canvas.
  Bitmap composed(w, h, colour);
  DrawAt(composed, picture, (w - picture.Width()) / 2, (h - picture.Height()) / 2);
  int32_t tw = 0, th = 0;
  text->Measure(c.CaptionFont, c.CaptionText, tw, th);
  const Point at = CaptionOrigin(c, w, h, tw, th);
  DrawCaptionText(composed, at.X, at.Y, tw, th, c.CaptionFont, c.CaptionText, c.CaptionEffect, *text);
  picture = std::move(composed);
}

CaptionLayer MakeCaptionLayer(const Composition& c, int32_t w, int32_t h, TextRenderer* text) {
  CaptionLayer layer;
  if (!text || c.CaptionText.empty() || c.CaptionPosition == 0) return layer;
  int32_t tw = 0, th = 0;
  text->Measure(c.CaptionFont, c.CaptionText, tw, th);
  const Point at = CaptionOrigin(c, w, h, tw, th);
  // Room around the measured text for what letters draw beyond it (slanted ones, say), and
  // their shadow.
  const int64_t margin = std::max<int64_t>({th, 4, CaptionEffectReach(th)});
  // Summed in 64 bits because the caption's coordinates come from settings and could overflow 32,
  // then cut to the surface.
  const Rect box{static_cast<int32_t>(std::max<int64_t>(at.X - margin, 0)),
                 static_cast<int32_t>(std::max<int64_t>(at.Y - margin, 0)),
                 static_cast<int32_t>(std::min<int64_t>(int64_t(at.X) + tw + margin, w)),
                 static_cast<int32_t>(std::min<int64_t>(int64_t(at.Y) + th + margin, h))};
  if (box.Width() <= 0 || box.Height() <= 0) return layer;
  Bitmap onWhite(box.Width(), box.Height(), 0xFFFFFF);
  layer.OnBlack = Bitmap(box.Width(), box.Height(), 0);
  // The same drawing goes onto both canvases, moved by the box's corner, so that the two differ
  // only in what the text lets through.
  for (Bitmap* canvas : {&layer.OnBlack, &onWhite})
    DrawCaptionText(*canvas, at.X - box.Left, at.Y - box.Top, tw, th, c.CaptionFont, c.CaptionText, c.CaptionEffect, *text);
  layer.Through = std::move(onWhite);
  for (int32_t y = 0; y < box.Height(); ++y) {
    uint8_t* t = layer.Through.Row(y);
    const uint8_t* b = layer.OnBlack.Row(y);
    for (int32_t i = 0; i < 3 * box.Width(); ++i) t[i] = static_cast<uint8_t>(std::max(t[i] - b[i], 0));
  }
  layer.Box = box;
  return layer;
}

void DrawCaptionLayer(Bitmap& frame, const CaptionLayer& layer) {
  const Rect r = Intersection(layer.Box, Rect{0, 0, frame.Width(), frame.Height()});
  // A half-covered channel that gave 100 on black and 227 on white has b = 100 and t = 127; over a
  // 50 it becomes 100 + (6350 + 127) / 255 = 125. The 127 added rounds to nearest.
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint8_t* out = frame.Row(y) + 3 * r.Left;
    const uint8_t* b = layer.OnBlack.Row(y - layer.Box.Top) + 3 * (r.Left - layer.Box.Left);
    const uint8_t* t = layer.Through.Row(y - layer.Box.Top) + 3 * (r.Left - layer.Box.Left);
    // Untouched pixels (all of what lies under shows) are passed over.
    for (int32_t i = 0; i < 3 * r.Width(); ++i)
      if (t[i] != 255) out[i] = static_cast<uint8_t>(std::min(b[i] + (t[i] * out[i] + 127) / 255, 255));
  }
}

void SavePrevious(Composition& c, const Bitmap& picture) {
  // Takes effect only while Previous is empty. PadToPrevious reads Previous without a check, so
  // this has to run before it; a first picture is thus compared with itself and gets no padding
  // unless PadToClient is on.
  if (!c.Previous) c.Previous = PictureSize{picture.Width(), picture.Height()};
}

void PadToPrevious(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour) {
  if (c.BackImageMode != 0 || (c.PortraitMode == 1 && picture.Width() == w && picture.Height() == h)) return;
  const int32_t rw = c.PadToClient ? w : c.Previous->Width(), rh = c.PadToClient ? h : c.Previous->Height();
  const int32_t pw = picture.Width(), ph = picture.Height();
  const bool pad = c.PadToClient || rw > pw || rh > ph;
  // Stored before padding; storing the padded size instead would make the pictures grow from one
  // to the next.
  c.Previous = PictureSize{pw, ph};
  if (!pad) return;
  // After 800 x 600, a 640 x 480 picture gets an 803 x 603 canvas and is drawn at (82, 62). Taking
  // the larger of each side keeps a picture that is wider but lower from being cut.
  Bitmap padded(std::max(rw, pw) + 3, std::max(rh, ph) + 3, colour);
  DrawAt(padded, picture, (padded.Width() - pw) / 2 + 1, (padded.Height() - ph) / 2 + 1);
  picture = std::move(padded);
}

void ComposeLoadedPicture(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text,
                          int32_t ownW, int32_t ownH) {
  if (c.FitPictures) FitPicture(picture, w, h, c.FitAlways, ownW, ownH);
  // Has to be read here: the next step may enlarge the bitmap to the whole surface, and the
  // caption would lose the picture's edges.
  c.FittedHeight = picture.Height();
  ComposeOnBackground(picture, c, w, h, colour);
  CaptionStep(picture, c, w, h, colour, text);
  SavePrevious(c, picture);
  PadToPrevious(picture, c, w, h, colour);
}

void ComposePairPicture(Bitmap& first, Bitmap second, Composition& c, int32_t w, int32_t h, TColor colour,
                        TextRenderer* text, PictureSize ownFirst, PictureSize ownSecond) {
  // A 1920 wide surface gives a gap of 24 and halves of 948. The lower bounds keep both usable on
  // tiny surfaces.
  const int32_t gap = std::max(w / 80, 2), half = std::max((w - gap) / 2, 1);
  FitPicture(first, half, h, c.FitAlways, ownFirst.Width(), ownFirst.Height());
  FitPicture(second, half, h, c.FitAlways, ownSecond.Width(), ownSecond.Height());
  c.FittedHeight = std::max(first.Height(), second.Height());
  // Side by side as one, centred together.
  Bitmap pair = BlurredFill(first, w, h);
  // Portraits 600 and 700 wide on 1920 leave 596, so the first starts at 298 and the second at
  // 922, with 298 free on its right.
  const int32_t left = (w - (first.Width() + gap + second.Width())) / 2;
  DrawAt(pair, first, left, (h - first.Height()) / 2);
  DrawAt(pair, second, left + first.Width() + gap, (h - second.Height()) / 2);
  first = std::move(pair);
  CaptionStep(first, c, w, h, colour, text);
  SavePrevious(c, first);
  PadToPrevious(first, c, w, h, colour);
}

}  // namespace lumora
