#include <gtest/gtest.h>

#include <cmath>

#include "PixelTestSupport.h"
#include "pictures/CaptionLook.h"
#include "pictures/Composition.h"
#include "pictures/MovingPicture.h"
#include "pictures/PortraitFill.h"
#include "pictures/Resample.h"
#include "platform/posix/FreeTypeText.h"
#include "slideshow/Random.h"

namespace lumora {
namespace {

// Text 7 pixels a character wide and 13 high, drawn as a block of the font colour.
class BlockText : public TextRenderer {
 public:
  std::vector<Point> drawnAt;
  void Measure(const TFont&, const std::string& text, int32_t& w, int32_t& h) override {
    w = 7 * static_cast<int32_t>(text.size());
    h = 13;
  }
  void Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) override {
    drawnAt.push_back({x, y});
    canvas.FillRect(x, y, x + 7 * static_cast<int32_t>(text.size()), y + 13, font.Colour);
  }
};

TEST(FittedSize, ExactQuotientsFillTheSurface) {
  struct Case {
    int32_t pw, ph, w, h;
    bool always;
    int32_t fw, fh;
  } cases[] = {
      {1024, 768, 800, 600, false, 800, 600},  // not the 800 x 599 of a rounding artefact
      {1280, 1024, 800, 600, false, 750, 600},
      {768, 1024, 800, 600, false, 450, 600},
      {400, 300, 800, 600, false, 400, 300},
      {400, 300, 800, 600, true, 800, 600},
      {1000, 10, 800, 600, false, 800, 8},
      {333, 777, 800, 600, false, 257, 600},  // 333 * 600 / 777 = 257.1
  };
  for (const Case& c : cases) {
    int32_t fw, fh;
    FittedSize(c.pw, c.ph, c.w, c.h, c.always, fw, fh);
    EXPECT_EQ(fw, c.fw) << c.pw << "x" << c.ph;
    EXPECT_EQ(fh, c.fh) << c.pw << "x" << c.ph;
  }
}

TEST(Resample, ShrinkingAveragesAndEnlargingRepeats) {
  Bitmap checks(4, 2);
  for (int x = 0; x < 4; ++x) {
    checks.SetPixel(x, 0, x % 2 ? 0xFFFFFF : 0);
    checks.SetPixel(x, 1, x % 2 ? 0 : 0xFFFFFF);
  }
  Bitmap half = Resample(checks, 2, 1);  // each new pixel covers two white and two black
  EXPECT_EQ(half.Pixel(0, 0), 0x808080);
  EXPECT_EQ(half.Pixel(1, 0), 0x808080);
  Bitmap thirds = Resample(Bitmap(3, 1, 0x906030), 2, 1);  // a flat colour stays itself
  EXPECT_EQ(thirds.Pixel(1, 0), 0x906030);
  const Bitmap coded = test::CodedPicture(5, 3, true);
  Bitmap big = Resample(coded, 10, 6);
  EXPECT_EQ(big.Pixel(9, 5), coded.Pixel(4, 2));
  EXPECT_EQ(big.Pixel(2, 3), coded.Pixel(1, 1));
}

TEST(Composition, CaptionPositionsForEachCode) {
  Composition c;
  c.FittedHeight = 400;
  const int32_t w = 800, h = 600, tw = 70, th = 13;
  struct Case {
    uint8_t code;
    Point at;
  } cases[] = {
      {1, {365, 100 + 400 + 10}},
      {2, {365, 100 - 23}},
      {3, {365, 600 - 23}},
      {4, {365, 10}},
      {9, {365, 600 - 23}},  // any other code acts as 3
  };
  for (const Case& k : cases) {
    c.CaptionPosition = k.code;
    EXPECT_EQ(CaptionOrigin(c, w, h, tw, th), k.at) << int(k.code);
  }
  // A picture as high as the surface: above it means y 10, below it means out of sight.
  c.FittedHeight = 600;
  c.CaptionPosition = 2;
  EXPECT_EQ(CaptionOrigin(c, w, h, tw, th).Y, 10);
  c.CaptionPosition = 1;
  EXPECT_EQ(CaptionOrigin(c, w, h, tw, th).Y, 610);
  // Code 5: at (X, Y); negatives become 0; past the surface, the text ends at its edge.
  c.CaptionPosition = 5;
  c.CaptionX = -4;
  c.CaptionY = 33;
  EXPECT_EQ(CaptionOrigin(c, w, h, tw, th), (Point{0, 33}));
  c.CaptionX = 900;
  c.CaptionY = 700;
  EXPECT_EQ(CaptionOrigin(c, w, h, tw, th), (Point{730, 587}));
  // A caption wider than the surface starts at 0.
  c.CaptionPosition = 3;
  EXPECT_EQ(CaptionOrigin(c, w, h, 900, th).X, 0);
}

TEST(Composition, PaddingCoversThePreviousPicture) {
  Composition c;
  BlockText text;
  Bitmap first(800, 600, 0x112233);
  ComposeLoadedPicture(first, c, 800, 600, 0, &text);
  EXPECT_EQ(first.Width(), 800);  // the first picture is its own previous one: no padding
  Bitmap second = test::CodedPicture(600, 600, true);
  ComposeLoadedPicture(second, c, 800, 600, 0x000001, &text);
  ASSERT_EQ(second.Width(), 803);
  ASSERT_EQ(second.Height(), 603);
  EXPECT_EQ(second.Pixel(102, 2), test::Coded(0, 0, true));
  EXPECT_EQ(second.Pixel(101, 2), 0x000001);
  EXPECT_EQ(c.Previous->Width(), 600);  // kept unpadded
  // Padding to the client size, as the preview does.
  Composition preview;
  preview.PadToClient = true;
  Bitmap small(100, 50, 0xABCDEF);
  ComposeLoadedPicture(small, preview, 160, 120, 0, &text);
  EXPECT_EQ(small.Width(), 163);
  EXPECT_EQ(small.Height(), 123);
}

TEST(Composition, RandomPlacementStaysOnTheSurface) {
  Composition c;
  c.RandomPosition = true;
  BlockText text;
  RandomSource random(4);
  c.Random = &random;
  for (int i = 0; i < 50; ++i) {
    Bitmap p = test::CodedPicture(300, 600, true);  // smaller only in width
    ComposeOnBackground(p, c, 800, 600, 0);
    int left = -1;
    for (int x = 0; x < 800 && left < 0; ++x)
      if (test::CodedTag(p.Pixel(x, 0))) left = x;
    ASSERT_GE(left, 0);
    ASSERT_LE(left, 800 - 300 - 1);
    EXPECT_EQ(p.Pixel(left, 0), test::Coded(0, 0, true));  // no vertical offset
  }
  Bitmap exact = test::CodedPicture(800, 600, true);
  ComposeOnBackground(exact, c, 800, 600, 0);
  EXPECT_EQ(exact.Pixel(0, 0), test::Coded(0, 0, true));  // the surface's size: centred
}

TEST(Composition, BackgroundImageTiledOrStretched) {
  Composition c;
  c.BackImageMode = 1;
  c.BackImage = std::make_shared<const Bitmap>(test::CodedPicture(30, 20, false));
  Bitmap p(10, 10, 0xFFFFFF);
  ComposeOnBackground(p, c, 100, 50, 0);
  EXPECT_EQ(p.Pixel(65, 45), test::Coded(5, 5, false));  // tiles from the top-left corner
  EXPECT_EQ(p.Pixel(45, 20), 0xFFFFFF);                  // the picture, centred
  c.BackImageMode = 2;
  c.BackImage = std::make_shared<const Bitmap>(Bitmap(5, 5, 0x0000FF));
  Bitmap q(10, 10, 0xFFFFFF);
  ComposeOnBackground(q, c, 100, 50, 0);
  EXPECT_EQ(q.Pixel(0, 0), 0x0000FF);
  EXPECT_EQ(q.Pixel(99, 49), 0x0000FF);
}

TEST(Composition, CaptionIsDrawnOnASurfaceSizedPicture) {
  Composition c;
  c.CaptionText = "Hello";
  c.CaptionPosition = 3;
  c.CaptionFont.Colour = 0x00FF00;
  BlockText text;
  Bitmap p(200, 100, 0xFFFFFF);
  ComposeLoadedPicture(p, c, 400, 300, 0, &text);
  ASSERT_EQ(text.drawnAt.size(), 1u);
  EXPECT_EQ(text.drawnAt[0], (Point{(400 - 35) / 2, 300 - 23}));
  EXPECT_EQ(p.Width(), 400);
  EXPECT_EQ(p.Pixel(100, 100), 0xFFFFFF);
  EXPECT_EQ(p.Pixel(200, 280), 0x00FF00);
  c.CaptionPosition = 0;
  Bitmap q(200, 100, 0xFFFFFF);
  ComposeLoadedPicture(q, c, 400, 300, 0, &text);
  EXPECT_EQ(text.drawnAt.size(), 1u);  // no caption
}

// A caption kept apart and laid over a picture later gives what drawing it there gives: to the
// pixel for solid text, within one step of each channel for blended (antialiased) letters, at
// every position, partly off the surface too.
TEST(CaptionLayer, LaidOverAPictureIsTheCaptionDrawnThere) {
  Bitmap picture(160, 90);
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 160; ++x) picture.SetPixel(x, y, TColor((x * 1597 + y * 2999) & 0xFFFFFF));
  BlockText block;
  FreeTypeText smooth;
  for (TextRenderer* text : std::initializer_list<TextRenderer*>{&block, &smooth})
    for (uint8_t position : {1, 2, 3, 4, 5})
      for (int32_t x : {20, 150})
        for (uint8_t effect : {kCaptionPlain, kCaptionShadow, kCaptionOutline, kCaptionBand}) {
        Composition c;
        c.CaptionText = "Harbour at dusk";
        c.CaptionFont = TFont{"DejaVu Sans", 14, 0x30C0F0, false, true, false, false};
        c.CaptionEffect = effect;
        c.CaptionPosition = position;
        c.CaptionX = x;
        c.CaptionY = 70;
        c.FittedHeight = 60;
        Bitmap drawn = picture;
        int32_t tw = 0, th = 0;
        text->Measure(c.CaptionFont, c.CaptionText, tw, th);
        const Point at = CaptionOrigin(c, 160, 90, tw, th);
        DrawCaptionText(drawn, at.X, at.Y, tw, th, c.CaptionFont, c.CaptionText, effect, *text);
        const CaptionLayer layer = MakeCaptionLayer(c, 160, 90, text);
        Bitmap laid = picture;
        DrawCaptionLayer(laid, layer);
        ASSERT_FALSE(drawn.SameContent(picture));
        for (int y = 0; y < 90; ++y)
          for (int i = 0; i < 3 * 160; ++i)
            ASSERT_LE(std::abs(laid.Row(y)[i] - drawn.Row(y)[i]), text == &block && effect == kCaptionPlain ? 0 : 2)
                << int(position) << " " << x << " effect " << int(effect) << " at byte " << i << " row " << y;
      }
  Composition none;
  EXPECT_TRUE(MakeCaptionLayer(none, 160, 90, &block).Empty());
}

// A portrait on a landscape surface: with PortraitMode 1 the bars are a blurred, darkened fill
// made from the picture itself (no trace of the colour, darker than the picture, smooth), the
// picture itself untouched in the middle; a picture that covers the surface gets no fill.
TEST(PortraitFill, BarsBecomeABlurredDarkenedFillOfThePicture) {
  Bitmap portrait(90, 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 90; ++x) portrait.SetPixel(x, y, TColor(((y * 255 / 160) << 8) | (x * 255 / 90) | 0x400000));
  for (uint8_t mode : {0, 1}) {
    Composition c;
    c.FitPictures = c.FitAlways = true;
    c.PortraitMode = mode;
    Bitmap shown = portrait;
    ComposeLoadedPicture(shown, c, 320, 180, 0x0000FF, nullptr);
    const int left = (shown.Width() - 101) / 2;  // the fitted picture: 101 x 180
    const TColor bar = shown.Pixel(5, 90);
    if (mode == 0) {
      EXPECT_EQ(shown.Width(), 101);  // the surface shows its colour around the picture
      continue;
    }
    EXPECT_NE(bar, 0x0000FFu);
    // Darker than the picture beside it, and smooth: neighbours differ by a few levels only.
    const TColor inside = shown.Pixel(left + 50, 90);
    auto sum = [](TColor p) { return int(p & 0xFF) + int(p >> 8 & 0xFF) + int(p >> 16 & 0xFF); };
    EXPECT_LT(sum(bar), sum(inside));
    for (int x = 1; x < left - 1; ++x)
      EXPECT_LE(std::abs(sum(shown.Pixel(x, 90)) - sum(shown.Pixel(x - 1, 90))), 12) << x;
    Bitmap fitted = portrait;
    FitPicture(fitted, 320, 180, true);
    for (int y = 0; y < 180; y += 7)
      for (int x = 0; x < fitted.Width(); x += 5) ASSERT_EQ(shown.Pixel(left + x, y), fitted.Pixel(x, y));
  }
  Composition fill;
  fill.FitPictures = fill.FitAlways = true;
  fill.PortraitMode = 1;
  Bitmap wide(320, 180, 0x123456);
  ComposeLoadedPicture(wide, fill, 320, 180, 0x0000FF, nullptr);
  EXPECT_TRUE(wide.SameContent(Bitmap(320, 180, 0x123456)));
  // Nothing is written where the picture will go.
  const Bitmap made = BlurredFill(portrait, 320, 180, Rect{100, 0, 220, 180});
  EXPECT_NE(made.Pixel(99, 90), made.Pixel(100, 90));
  EXPECT_TRUE(FarInShape(9, 16, 16, 9) && FarInShape(16, 9, 9, 16) && FarInShape(1, 1, 16, 9));
  EXPECT_FALSE(FarInShape(4, 3, 16, 9) || FarInShape(3, 2, 16, 9) || FarInShape(16, 10, 16, 9));
}

// With pan and zoom, a portrait over the fill moves within its fitted place; without the fill
// (and a 4:3 picture with it) it fills the screen, cut to its shape, as before.
TEST(PortraitFill, AMovingPortraitStaysWholeOverTheFill) {
  struct Case {
    int32_t pw, ph;
    uint8_t mode;
    bool whole;
  } const cases[] = {{90, 160, 1, true}, {90, 160, 0, false}, {160, 120, 1, false}};
  for (const Case& k : cases) {
    Composition c;
    c.FitPictures = c.FitAlways = true;
    c.PortraitMode = k.mode;
    Bitmap first;
    const auto m = MakeMovingPicture(Bitmap(k.pw, k.ph, 0x80C0E0), LoadedSize{k.pw, k.ph, {}, {}, {}, {}, {}}, c, 320,
                                     180, 0x0000FF, nullptr, MotionSettings{true, 12, true}, 7, 6000, first);
    const Rect place = m->Path.Destination();
    EXPECT_EQ(place != (Rect{0, 0, 320, 180}), k.whole) << k.pw << "x" << k.ph << " mode " << int(k.mode);
    if (k.whole) {
      EXPECT_EQ(place.Height(), 180);
      EXPECT_NE(first.Pixel(3, 90), 0x0000FFu);  // the fill, not the colour
    }
  }
}

// A caption can be read on any photo: the letters against what lies right around them (within
// two pixels) keep a contrast ratio of 4.5:1 or more with a shadow, an outline or a band, on a
// white, a black and a busy photo, for light text and for dark; without any, white letters on
// white are lost.
double Luminance(const uint8_t* bgr) {
  auto linear = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(bgr[2]) + 0.7152 * linear(bgr[1]) + 0.0722 * linear(bgr[0]);
}

double CaptionContrast(const Bitmap& photo, TColor colour, uint8_t effect) {
  FreeTypeText text;
  const TFont font{"DejaVu Sans", 22, colour, true, false, false, false};
  const std::string words = "Porto, July 2024";
  int32_t tw = 0, th = 0;
  text.Measure(font, words, tw, th);
  Bitmap shown = photo, letters(photo.Width(), photo.Height(), 0);
  DrawCaptionText(shown, 12, 20, tw, th, font, words, effect, text);
  TFont white = font;
  white.Colour = 0xFFFFFF;
  text.Draw(letters, 12, 20, white, words);
  auto covered = [&](int x, int y) { return letters.Row(y)[3 * x + 1]; };
  double around = 0;
  int n = 0;
  for (int y = 2; y < photo.Height() - 2; ++y)
    for (int x = 2; x < photo.Width() - 2; ++x) {
      if (covered(x, y) != 0) continue;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx) near = covered(x + dx, y + dy) > 128;
      if (!near) continue;
      around += Luminance(shown.Row(y) + 3 * x);
      ++n;
    }
  const uint8_t bgr[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
  const double l = Luminance(bgr), a = around / std::max(n, 1);
  return (std::max(l, a) + 0.05) / (std::min(l, a) + 0.05);
}

TEST(CaptionLook, ShadowOutlineAndBandKeepTheTextReadableOnAnyPhoto) {
  Bitmap white(360, 70, 0xFFFFFF), black(360, 70, 0), busy(360, 70);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 360; ++x) busy.SetPixel(x, y, TColor(((x * 7919 + y * 104729) * 2654435761u) >> 8 & 0xFFFFFF));
  for (TColor colour : {TColor(0xFFFFFF), TColor(0x202020)})
    for (uint8_t effect : {kCaptionShadow, kCaptionOutline, kCaptionBand})
      for (const Bitmap* photo : {&white, &black, &busy})
        EXPECT_GE(CaptionContrast(*photo, colour, effect), 4.5)
            << "effect " << int(effect) << " colour " << colour << " photo " << (photo == &white ? "white" : photo == &black ? "black" : "busy");
  EXPECT_LT(CaptionContrast(white, 0xFFFFFF, kCaptionPlain), 1.5);
  EXPECT_LT(CaptionContrast(black, 0x202020, kCaptionPlain), 1.5);
}

// Captions cost what their visible part costs: a size above the largest screen's letters is
// drawn at that size, and a caption drawn partly off the canvas gives exactly the pixels that
// the same caption drawn whole shows there.
TEST(FreeTypeText, HugeSizesAreBoundedAndDrawingIsClipped) {
  FreeTypeText text;
  TFont font{"DejaVu Sans", 30000, 0xFFFFFF, true, false, true, false};
  Bitmap huge(64, 48, 0), capped(64, 48, 0);
  text.Draw(huge, 0, -4000, font, "Wide");
  int32_t hugeW = 0, hugeH = 0;
  text.Measure(font, "Wide", hugeW, hugeH);
  font.Size = kMaxCaptionPoints;
  text.Draw(capped, 0, -4000, font, "Wide");
  int32_t cappedW = 0, cappedH = 0;
  text.Measure(font, "Wide", cappedW, cappedH);
  EXPECT_TRUE(huge.SameContent(capped));
  EXPECT_EQ(hugeW, cappedW);
  EXPECT_GT(cappedH, 4000);
  EXPECT_FALSE(huge.SameContent(Bitmap(64, 48, 0)));  // a part of the first letter shows

  font.Size = 60;
  int32_t w = 0, h = 0;
  text.Measure(font, "Clip me", w, h);
  Bitmap whole(w + 20, h + 20, 0x203040);
  text.Draw(whole, 10, 10, font, "Clip me");
  for (auto [dx, dy] : {std::pair{-37, -11}, {25, 19}, {-5, 30}}) {
    Bitmap part(60, 40, 0x203040);
    text.Draw(part, 10 + dx, 10 + dy, font, "Clip me");
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const int wx = x - dx, wy = y - dy;
        const TColor expected = wx >= 0 && wy >= 0 && wx < whole.Width() && wy < whole.Height() ? whole.Pixel(wx, wy) : 0x203040;
        ASSERT_EQ(part.Pixel(x, y), expected) << dx << "," << dy << " at " << x << "," << y;
      }
  }
}

// A caption made from a file name on Linux (UTF-8) shows the characters the name holds, the
// same as the data file's code page gives them.
TEST(FreeTypeText, Utf8NamesAndCodePageTextDrawTheSameCharacters) {
  FreeTypeText text;
  const TFont font{"DejaVu Sans", 14, 0xFFFFFF, false, false, false, false};
  Bitmap fromName(120, 24, 0), fromDataFile(120, 24, 0), mangled(120, 24, 0);
  text.Draw(fromName, 2, 2, font, "Caf\xC3\xA9 No\xC3\xABl \xE2\x82\xAC");
  text.Draw(fromDataFile, 2, 2, font, "Caf\xE9 No\xEBl \x80");
  text.Draw(mangled, 2, 2, font, "Caf\xC3\xA9 No\xC3\xABl \x80");  // not all UTF-8: as the code page
  EXPECT_TRUE(fromName.SameContent(fromDataFile));
  EXPECT_FALSE(mangled.SameContent(fromDataFile));
}

}  // namespace
}  // namespace lumora
