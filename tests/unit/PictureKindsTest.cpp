// PNG and WebP, EXIF orientation and colour profiles, against pictures the tests make.
#include <gtest/gtest.h>
#include <zlib.h>

#include "MemoryFileSystem.h"
#include "NoText.h"
#include "PictureWriters.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/PngDecoder.h"
#include "pictures/Resample.h"
#include "pictures/WebpDecoder.h"
#include "show/Lumorascreen.h"
#include "tools/HeadlessHost.h"

namespace lumora {
namespace {

// Read as blue, green, red from the top byte down, this is red 0x60, green 0x50 and blue 0x40. The
// three values differ, so swapped channels show up in a test.
constexpr TColor kBack = 0x405060;  // the show's colour under transparent pixels

// Each channel is compared by itself. A difference of the packed numbers would count one step of
// blue as 65536 and one step of red as 1.
void ExpectNear(TColor got, TColor want, int tolerance, const std::string& what) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, tolerance) << what << " channel " << shift;
}

// Samples run row by row with one uint16_t per channel or palette index, whatever the depth;
// MakePng packs them. The palette takes three bytes per entry. The alpha list may be shorter than
// the palette, and the key holds one sample for grey or three for RGB.
test::PngImage Png(int w, int h, uint8_t type, uint8_t depth, std::vector<uint16_t> samples,
                   std::vector<uint8_t> palette = {}, std::vector<uint8_t> alpha = {}, std::vector<uint16_t> key = {},
                   bool interlaced = false) {
  test::PngImage im;
  im.Width = w, im.Height = h, im.ColourType = type, im.Depth = depth, im.Interlaced = interlaced;
  im.Samples = std::move(samples), im.Palette = std::move(palette), im.PaletteAlpha = std::move(alpha);
  im.Key = std::move(key);
  return im;
}

// One row of four pixels for every colour type and depth, and what each pixel becomes.
TEST(DecodePng, EveryColourTypeAndDepth) {
  struct Case {
    const char* What;
    test::PngImage Image;
    std::vector<TColor> Want;
  };
  // Grey 128 of 255 and grey 0x8000 of 0xFFFF both come out as 0x80, so the 8-bit and 16-bit cases
  // share this value.
  const TColor half = 0x80 | 0x80 << 8 | 0x80 << 16;
  // Wanted colours have red in the low byte, so the samples 1, 2, 3 become 0x030201. Shallow greys
  // are stretched to the full range: at depth 2 a sample of 1 is 255 / 3 = 0x55. In "palette 4
  // with alpha" the third entry has no alpha of its own and must be opaque. For the
  // half-transparent white pixel, red is 128 + 0x60 * 127 / 255, about 176 or 0xB0.
  const std::vector<Case> cases = {
      {"grey 1", Png(4, 1, 0, 1, {0, 1, 1, 0}), {0, 0xFFFFFF, 0xFFFFFF, 0}},
      {"grey 2", Png(4, 1, 0, 2, {0, 1, 2, 3}), {0, 0x555555, 0xAAAAAA, 0xFFFFFF}},
      {"grey 4", Png(4, 1, 0, 4, {0, 15, 0, 15}), {0, 0xFFFFFF, 0, 0xFFFFFF}},
      {"grey 8 keyed", Png(4, 1, 0, 8, {0, 128, 7, 255}, {}, {}, {7}), {0, half, kBack, 0xFFFFFF}},
      {"grey 16", Png(4, 1, 0, 16, {0, 0x8000, 0xFFFF, 0}), {0, half, 0xFFFFFF, 0}},
      {"RGB 8", Png(4, 1, 2, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3}), {0x0000FF, 0x00FF00, 0xFF0000, 0x030201}},
      {"RGB 16 keyed", Png(4, 1, 2, 16, {0xFFFF, 0, 0, 0, 0xFFFF, 0, 5, 6, 7, 0, 0, 0xFFFF}, {}, {}, {5, 6, 7}),
       {0x0000FF, 0x00FF00, kBack, 0xFF0000}},
      {"palette 1", Png(4, 1, 3, 1, {0, 1, 1, 0}, {255, 0, 0, 0, 0, 255}), {0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF}},
      {"palette 4 with alpha", Png(4, 1, 3, 4, {0, 1, 2, 1}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 0}),
       {0x0000FF, kBack, 0xFF0000, kBack}},
      {"palette 8", Png(4, 1, 3, 8, {2, 1, 0, 2}, {10, 20, 30, 40, 50, 60, 70, 80, 90}),
       {0x5A5046, 0x3C3228, 0x1E140A, 0x5A5046}},
      {"grey alpha 8", Png(4, 1, 4, 8, {255, 255, 255, 0, 0, 255, 0, 0}), {0xFFFFFF, kBack, 0, kBack}},
      {"grey alpha 16", Png(4, 1, 4, 16, {0xFFFF, 0xFFFF, 0, 0, 0, 0xFFFF, 0xFFFF, 0}), {0xFFFFFF, kBack, 0, kBack}},
      // 255 at alpha 128 over the colour's 0x60, 0x50, 0x40.
      {"RGBA 8 half", Png(4, 1, 6, 8, {255, 0, 0, 255, 255, 0, 0, 0, 255, 255, 255, 128, 0, 0, 255, 255}),
       {0x0000FF, kBack, 0xA0A8B0, 0xFF0000}},
      {"RGBA 16",
       Png(4, 1, 6, 16, {0, 0xFFFF, 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}),
       {0x00FF00, kBack, 0, 0xFFFFFF}},
  };

  for (const Case& c : cases) {
    Bitmap b;
    std::string error;
    // A failed decode ends the test here, because the pixel reads below need a bitmap of the right
    // width.
    ASSERT_TRUE(DecodePng(test::MakePng(c.Image), kBack, b, error)) << c.What << ": " << error;
    ASSERT_EQ(b.Width(), 4) << c.What;
    // One step of tolerance leaves room for rounding when 16-bit samples are reduced or alpha is
    // blended.
    for (int x = 0; x < 4; ++x) ExpectNear(b.Pixel(x, 0), c.Want[size_t(x)], 1, std::string(c.What) + " pixel " + std::to_string(x));
  }
}

// Red follows the column, green the row and blue mixes both, so a misplaced pixel changes colour.
// Above 12 the product x * 20 passes 255 and only its low byte is stored: column 13 gives 260,
// kept as 4. The wider pictures therefore have sharp edges as well as slopes.
test::PngImage Gradient(int w, int h, bool interlaced) {
  test::PngImage im = Png(w, h, 2, 8, {}, {}, {}, {}, interlaced);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) im.Samples.insert(im.Samples.end(), {uint16_t(x * 20), uint16_t(y * 20), uint16_t(x ^ y)});
  return im;
}

// Neither 11 nor 9 is a multiple of 8, so the interlacing passes have uneven numbers of rows and
// columns, and all seven hold pixels.
TEST(DecodePng, InterlacedEqualsPlainAndDamagedFilesFail) {
  Bitmap plain, interlaced;
  std::string error;
  ASSERT_TRUE(DecodePng(test::MakePng(Gradient(11, 9, false)), 0, plain, error)) << error;
  ASSERT_TRUE(DecodePng(test::MakePng(Gradient(11, 9, true)), 0, interlaced, error)) << error;
  EXPECT_TRUE(plain.SameContent(interlaced));
  // Comparing the two decodes would not notice an error they share, so the last pixel is also
  // checked against the formula: red 200, green 160, blue 10 ^ 8 = 2.
  EXPECT_EQ(plain.Pixel(10, 8), TColor(10 * 20 | 8 * 20 << 8 | (10 ^ 8) << 16));
  const std::string good = test::MakePng(Gradient(11, 9, false));
  // In order: no bytes at all, a signature with nothing behind it, a file cut off in the middle,
  // and another format's signature.
  for (const std::string& bad : {std::string(), std::string("\x89PNG\r\n\x1a\n"), good.substr(0, good.size() / 2),
                                 std::string("GIF89a not a png")}) {
    EXPECT_FALSE(DecodePng(bad, 0, plain, error));
    EXPECT_FALSE(error.empty());
  }
}

// Shrunk row by row while decoding, the picture is the full decode resampled, bit for bit.
TEST(DecodePng, ShrunkWhileDecodingAsResampleWouldShrinkIt) {
  // The decoder calls this with the picture's own size and takes back the size wanted. Integer
  // division makes 10 x 7 of 31 x 23, so the scale is not a whole number and differs slightly
  // between the two directions.
  const auto third = [](void*, int w, int h, int* mw, int* mh) { *mw = w / 3, *mh = h / 3; };
  for (bool interlaced : {false, true}) {
    const std::string png = test::MakePng(Gradient(31, 23, interlaced));
    Bitmap full, shrunk;
    std::string error;
    PngInfo info;
    ASSERT_TRUE(DecodePng(png, 0, full, error)) << error;
    ASSERT_TRUE(DecodePng(png, 0, shrunk, error, nullptr, &info, third, nullptr)) << error;
    // The info keeps the size the file states, while the bitmap has the reduced one.
    EXPECT_EQ(info.Width, 31);
    EXPECT_EQ(shrunk.Width(), 10);
    EXPECT_EQ(shrunk.Height(), 7);
    // The comparison is exact, with no tolerance. A change to the arithmetic of Resample has to be
    // matched in the decoder's row-by-row path, for plain and for interlaced files.
    EXPECT_TRUE(shrunk.SameContent(Resample(full, 10, 7))) << interlaced;
  }
}

// A PNG header claiming a size beyond the caps, with a valid checksum.
std::string PngHeader(uint32_t w, uint32_t h) {
  // The checksum of a PNG chunk covers its type and its data but not its length, so the type opens
  // this string and the length is added outside it.
  std::string ihdr = "IHDR";
  for (uint32_t v : {w, h}) for (int s = 24; s >= 0; s -= 8) ihdr += char(v >> s);
  // Depth 8, colour type 2 (RGB), then compression, filter and interlace, all 0. The explicit
  // length keeps the zero bytes, at which a plain literal would end.
  ihdr += std::string("\x08\x02\0\0\0", 5);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(ihdr.data()), uInt(ihdr.size()));
  // Eight bytes of signature, then the chunk length 13 in big-endian order.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
  png += ihdr;
  for (int s = 24; s >= 0; s -= 8) png += char(crc >> s);
  // Zeros follow instead of real chunks. The wanted error is about the size, so the decoder has to
  // judge the header before it looks at what comes next.
  return png + std::string(64, '\0');
}

TEST(Decoders, HugePngAndWebpAreRefused) {
  Bitmap b;
  std::string error;
  // The first size is long but has just 600,000 pixels, so its side alone must be enough to refuse
  // it; the second has shorter sides but 256 million pixels.
  for (auto [w, h] : {std::pair{60000u, 10u}, std::pair{16000u, 16000u}}) {
    EXPECT_FALSE(DecodePng(PngHeader(w, h), 0, b, error)) << w;
    EXPECT_EQ(error, "the picture is too large") << w;
  }
  // A lossless WebP whose header says 16 384 x 16 384 (over 200 megapixels).
  std::string webp = test::MakeWebp(2, 2, std::vector<uint8_t>(16, 255), true);
  const size_t vp8l = webp.find("VP8L");
  // Without this check a missing chunk would make the writes below land outside the string.
  ASSERT_NE(vp8l, std::string::npos);
  // 14 bits of width - 1, then 14 of height - 1, after the signature byte.
  const uint32_t bits = 0x3FFF | 0x3FFFu << 14;
  // The chunk's name and length take eight bytes and the signature byte one, hence + 9. The 28
  // bits of size fill three bytes and the low half of the fourth; the high half, with the alpha
  // flag and the version, is kept from the real file.
  for (int i = 0; i < 4; ++i) webp[vp8l + 9 + i] = char((i < 3 ? bits >> (8 * i) : (bits >> 24) | (webp[vp8l + 12] & 0xF0)));
  EXPECT_FALSE(DecodeWebp(webp, 0, b, error));
  EXPECT_EQ(error, "the picture is too large");
}

// An interlaced RGBA PNG, red where column and row are multiples of 8 (the first pass), blue
// elsewhere: a picture made of its first pass alone is all red.
std::string InterlacedGrid(int w, int h) {
  // First column and row of each of the seven Adam7 passes; the next line has their steps. Pass 0
  // takes every eighth pixel both ways, which is one pixel in 64.
  constexpr int kX[7] = {0, 4, 0, 2, 0, 1, 0}, kY[7] = {0, 0, 4, 0, 2, 0, 1};
  constexpr int kDx[7] = {8, 8, 4, 4, 2, 2, 1}, kDy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::string raw;
  for (int pass = 0; pass < 7; ++pass) {
    // Rounded up, so a partly filled last step still counts: 4400 columns give (4400 + 7) / 8 =
    // 550 in pass 0.
    const int cols = (w - kX[pass] + kDx[pass] - 1) / kDx[pass];
    // A pass without columns stores nothing, not even the filter bytes of its rows.
    if (cols <= 0) continue;
    // Every row opens with its filter type, here 0 for unfiltered. Within a pass all rows are
    // alike, so one line is built and repeated.
    std::string line(1, '\0');
    for (int i = 0; i < cols; ++i) line += pass == 0 ? std::string("\xFF\0\0\xFF", 4) : std::string("\0\0\xFF\xFF", 4);
    for (int y = kY[pass]; y < h; y += kDy[pass]) raw += line;
  }
  // The bound is the most the compressor can need. compress2 then sets size to the bytes it wrote,
  // and z has to be cut to that or the chunk would end in stray zeros.
  uLongf size = compressBound(uLong(raw.size()));
  std::string z(size, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 1);
  z.resize(size);
  // Writes length, type, data and checksum. The length counts the data alone, while the checksum
  // runs over type and data, the second call continuing from the first. For IEND the data is empty
  // and the checksum is that of the type.
  const auto chunk = [](const std::string& kind, const std::string& body) {
    std::string c;
    for (int s = 24; s >= 0; s -= 8) c += char(body.size() >> s);
    c += kind + body;
    const uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef*>(kind.data()), 4),
                            reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    for (int s = 24; s >= 0; s -= 8) c += char(crc >> s);
    return c;
  };
  std::string ihdr;
  for (uint32_t v : {uint32_t(w), uint32_t(h)}) for (int s = 24; s >= 0; s -= 8) ihdr += char(v >> s);
  // Depth 8, colour type 6 (RGBA), standard compression and filtering, and 1 for Adam7
  // interlacing.
  ihdr += std::string("\x08\x06\0\0\x01", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// What a picture costs is what is shown: a tiny frame on a vast animation canvas, and an
// interlaced picture too large to hold whole (the passes give it at 1/8 of its size), load
// fitted in a few megabytes where the header's size would take hundreds.
TEST(Decoders, PicturesCostWhatIsShownNotWhatTheirHeaderClaims) {
  test::MemoryFileSystem files;
  std::vector<uint8_t> red;
  for (int i = 0; i < 16 * 16; ++i) red.insert(red.end(), {255, 0, 0, 255});
  // The canvas has just under 200 million pixels, though the file holds a single frame of 16 x 16.
  // The frame starts in the middle of the canvas, which is where the red is looked for.
  files.AddFile("C:\\canvas.webp", test::MakeAnimatedWebp(16384, 12207, test::MakeWebp(16, 16, red, true), 8192, 6104));
  files.AddFile("C:\\passes.png", InterlacedGrid(4400, 4000));  // 70 MB whole
  Composition fit;
  fit.FitPictures = true;
  ReleaseKeptPixels();
  // The limit, 24 MB, is below the 70 MB of the whole interlaced picture, so a loader that held
  // all of it could not keep within the budget.
  SetPixelMemoryLimit(size_t(24) << 20);
  struct Case {
    const char* Name;
    int OwnW, OwnH;
    // The canvas shrinks by 16384 / 160 = 102.4, which puts the frame at 8192 / 102.4 = 80 across
    // and 6104 / 102.4 = 59 down.
    int RedX, RedY;  // in the fitted 160-wide picture
  };
  for (const Case& c : {Case{"C:\\canvas.webp", 16384, 12207, 80, 59}, Case{"C:\\passes.png", 4400, 4000, 40, 40}}) {
    TPicture picture;
    const LoadedSize size = LoadPicture(picture, c.Name, files, 0, nullptr, &fit, 160, 120);
    EXPECT_EQ(size.Width, c.OwnW) << c.Name;
    EXPECT_EQ(size.Height, c.OwnH) << c.Name;
    ASSERT_LE(picture.Graphic->Width(), 160) << c.Name;
    // The frame covers about a sixth of a shown pixel each way, so averaging it with the canvas
    // would give nearly black; it must still show as red. In the interlaced picture one pixel in
    // 64 is red, so an average over all passes would be nearly blue, and red means that the first
    // pass alone was used.
    ExpectNear(picture.Graphic->Pixel(c.RedX, c.RedY), 0x0000FF, 60, c.Name);
  }
  // The limit outlives the test body, so the 24 MB must not stay in force for the load below or
  // for later tests.
  SetPixelMemoryLimit(0);
  // Loaded as it is, the interlaced picture comes at the largest reduction within the budget.
  TPicture whole;
  const LoadedSize size = LoadPicture(whole, "C:\\passes.png", files, 0, nullptr);
  EXPECT_EQ(size.Width, 4400);
  // Half of 4400 is the picture that the first five passes make up, every second column of every
  // second row. The reported size stays that of the file.
  EXPECT_EQ(whole.Graphic->Width(), 2200);
}

// Four bytes per pixel, rows from the top without padding, as MakeWebp takes them. Colour is not
// multiplied by alpha.
std::vector<uint8_t> Rgba(int w, int h, uint8_t r, uint8_t g, uint8_t bl, uint8_t a) {
  std::vector<uint8_t> p;
  for (int i = 0; i < w * h; ++i) p.insert(p.end(), {r, g, bl, a});
  return p;
}

TEST(DecodeWebp, LosslessLossyAndAlpha) {
  Bitmap b;
  std::string error;
  std::vector<uint8_t> pixels = Rgba(16, 8, 200, 100, 50, 255);
  pixels[4 * 3 + 3] = 0;  // pixel (3, 0) transparent
  ASSERT_TRUE(DecodeWebp(test::MakeWebp(16, 8, pixels, true), kBack, b, error)) << error;
  EXPECT_EQ(b.Width(), 16);
  // Lossless pixels are compared exactly; the lossy picture below gets a tolerance of 6 per
  // channel.
  EXPECT_EQ(b.Pixel(0, 0), TColor(200 | 100 << 8 | 50 << 16));
  // The exact background is wanted here: at alpha 0 nothing of the pixel's own colour may remain.
  EXPECT_EQ(b.Pixel(3, 0), kBack);
  ASSERT_TRUE(DecodeWebp(test::MakeWebp(16, 8, Rgba(16, 8, 200, 100, 50, 255), false), kBack, b, error)) << error;
  ExpectNear(b.Pixel(8, 4), 200 | 100 << 8 | 50 << 16, 6, "lossy");
  // Scaled while decoding when the size asked for is smaller.
  WebpInfo info;
  const auto half = [](void*, int w, int h, int* mw, int* mh) { *mw = w / 2, *mh = h / 2; };
  ASSERT_TRUE(DecodeWebp(test::MakeWebp(16, 8, pixels, true), kBack, b, error, nullptr, &info, half, nullptr));
  EXPECT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Height(), 4);
  // As for PNG, the info tells the file's own width even when the bitmap comes out smaller.
  EXPECT_EQ(info.Width, 16);
  EXPECT_FALSE(DecodeWebp("RIFF\0\0\0\0WEBPVP8 ", 0, b, error));
}

// A stored 32 x 16 picture with a red block at its top-left corner: after orientation, the
// shown size and the corner the block lands in tell each of the eight values apart.
struct Shown {
  int W, H;
  int CornerX, CornerY;  // 0 left/top, 1 right/bottom
};

// FakePlatform hands out this same picture as a decoded one, so its test expects the same sizes
// and corners as the files written by MarkedFile.
Bitmap Marked() {
  Bitmap b(32, 16, 0xFFFFFF);
  b.FillRect(0, 0, 8, 8, 0x0000FF);
  return b;
}

// The block goes in as it is, without a check, and the pixels are always the unturned ones. A kind
// other than "jpg" and "webp" gives a PNG.
std::string MarkedFile(const std::string& kind, const std::string& exif) {
  const Bitmap m = Marked();
  if (kind == "jpg") return test::MakeJpeg(m, exif);
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // TColor keeps red in its lowest byte, so shifting by 0, 8 and 16 yields the RGBA order that
      // the WebP and PNG writers take.
      const TColor c = m.Pixel(x, y);
      rgba.insert(rgba.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255});
    }
  if (kind == "webp") return test::MakeWebp(32, 16, rgba, true, exif);
  // The bytes are widened one by one to the 16-bit samples of PngImage; at depth 8 they are packed
  // back unchanged.
  test::PngImage im = Png(32, 16, 6, 8, {rgba.begin(), rgba.end()});
  return test::MakePng(im, exif);
}

// Loaded as it is and as a show loads it, fitted to its surface (which may decode it smaller):
// both turn it, and both find its description.
TEST(Orientation, EveryValueInEveryCarrier) {
  // Indexed by the EXIF value, with entry 0 unused. Values 1 to 4 keep the sides and 5 to 8 swap
  // them. Value 6, for example, is a quarter turn clockwise: 32 x 16 is shown as 16 x 32 and the
  // stored top-left corner ends at the top right.
  const Shown want[9] = {{}, {32, 16, 0, 0}, {32, 16, 1, 0}, {32, 16, 1, 1}, {32, 16, 0, 1},
                         {16, 32, 0, 0}, {16, 32, 1, 0}, {16, 32, 1, 1}, {16, 32, 0, 1}};
  test::MemoryFileSystem files;
  Composition fit;
  fit.FitPictures = true;
  for (const bool fitted : {false, true})
  for (const std::string kind : {"jpg", "png", "webp"})
    for (int o = 1; o <= 8; ++o) {
      const std::string name = "C:\\p" + std::to_string(o) + "." + kind;
      // Even values are written big-endian and odd ones little-endian, so each carrier is read in
      // both byte orders. The number in the description shows that the text comes from this very
      // file.
      files.AddFile(name, MarkedFile(kind, test::MakeExif(o, "Pier " + std::to_string(o), {}, o % 2 == 0)));
      TPicture picture;
      const LoadedSize size = fitted ? LoadPicture(picture, name, files, 0, nullptr, &fit, 64, 64)
                                     : LoadPicture(picture, name, files, 0, nullptr);
      const Bitmap& b = *picture.Graphic;
      const std::string what = kind + " orientation " + std::to_string(o) + (fitted ? " fitted" : "");
      // The same size is wanted for both ways of loading: in a space of 64 x 64 the small picture
      // is not enlarged.
      ASSERT_EQ(b.Width(), want[o].W) << what;
      ASSERT_EQ(b.Height(), want[o].H) << what;
      EXPECT_EQ(size.Width, want[o].W) << what;
      EXPECT_EQ(size.Description, "Pier " + std::to_string(o)) << what;
      // Two pixels in from the corner, well inside the 8 x 8 block and away from its edge, where
      // JPEG blurs. For value 2 that is (29, 2), and the opposite point is (2, 13), which has to
      // be white.
      const int x = want[o].CornerX ? b.Width() - 3 : 2, y = want[o].CornerY ? b.Height() - 3 : 2;
      ExpectNear(b.Pixel(x, y), 0x0000FF, 40, what + " mark");
      ExpectNear(b.Pixel(b.Width() - 1 - x, b.Height() - 1 - y), 0xFFFFFF, 40, what + " opposite");
    }
}

TEST(Orientation, MissingOrDamagedTagsShowAsStored) {
  const std::string exif = test::MakeExif(6);
  // No block at all, a value past 8, a block without the tag, one that ends inside its first entry
  // (8 bytes of header, 2 of count, 2 of tag), one with no byte order mark, and one whose
  // directory offset points far beyond its end.
  const std::vector<std::string> blocks = {"", test::MakeExif(9), test::MakeExif(0, "no orientation"),
                                           exif.substr(0, 12), std::string(40, '\xFF'),
                                           std::string("MM\0*\xFF\xFF\xFF\xFF", 8)};
  test::MemoryFileSystem files;
  for (size_t i = 0; i < blocks.size(); ++i) {
    // JPEG carries any block; the PNG encoder would refuse the damaged ones.
    files.AddFile("C:\\p.jpg", MarkedFile("jpg", blocks[i]));
    TPicture picture;
    LoadPicture(picture, "C:\\p.jpg", files, 0, nullptr);
    EXPECT_EQ(picture.Graphic->Width(), 32) << i;
    // Red at the top left together with a width of 32 means that the picture was not turned.
    ExpectNear(picture.Graphic->Pixel(2, 2), 0x0000FF, 40, "block " + std::to_string(i));
  }
}

TEST(Orientation, ScaledDecodeFitsThePictureAsShown) {
  HeadlessHost host;
  test::NoText text;
  test::MemoryFileSystem files;
  TLumorascreen surface{host};
  surface.SetAlign(TAlign::alClient);
  surface.SetBounds(0, 0, 40, 40);
  surface.SetPictureServices(&files, &text, nullptr);
  surface.Compose.FitPictures = true;
  // 320 x 160 stored on its side: shown 160 x 320, fitted 20 x 40. Fitting the stored size
  // would decode at 1/8 (40 x 20) and leave the shown picture 20 pixels tall, blurred up.
  Bitmap stored(320, 160, 0xFFFFFF);
  const std::vector<uint8_t> white = Rgba(320, 160, 255, 255, 255, 255);
  for (const std::string kind : {"jpg", "webp", "png"}) {
    // Values 6 and 8 turn the picture by a quarter in opposite directions; both swap the sides.
    // The pixels are plain white because sizes alone are checked.
    files.AddFile("C:\\side." + kind,
                  kind == "jpg"    ? test::MakeJpeg(stored, test::MakeExif(6))
                  : kind == "webp" ? test::MakeWebp(320, 160, white, true, test::MakeExif(8))
                                   : test::MakePng(Png(320, 160, 6, 8, {white.begin(), white.end()}), test::MakeExif(6)));
    TPicture picture;
    Composition fit;
    fit.FitPictures = true;
    const LoadedSize size = LoadPicture(picture, "C:\\side." + kind, files, 0, nullptr, &fit, 40, 40);
    // The reported size is the full one as shown, after the turn and before any reduction.
    EXPECT_EQ(size.Width, 160) << kind;
    EXPECT_EQ(size.Height, 320) << kind;
    // The bitmap may be larger than the fitted 20 x 40 but not shorter, or showing it would mean
    // enlarging it.
    EXPECT_GE(picture.Graphic->Height(), 40) << kind;
    EXPECT_LT(picture.Graphic->Width(), picture.Graphic->Height()) << kind;
    // The same file through the surface, which works out the fit itself: 160 x 320 in 40 x 40 is
    // bounded by its height, so the fitted height is the full 40.
    surface.ShowPicture("C:\\side." + kind);
    EXPECT_EQ(surface.Compose.FittedHeight, 40) << kind;
  }
}

// sRGB's 128 is linear 0.216: a linear profile's 128 (0.502) is sRGB's 188.
TEST(ColourProfiles, ConvertedToSrgbInEveryCarrier) {
  const std::string profile = test::LinearProfile();
  test::MemoryFileSystem files;
  const Bitmap grey(16, 16, 0x808080);
  files.AddFile("C:\\g.jpg", test::MakeJpeg(grey, {}, profile));
  files.AddFile("C:\\plain.jpg", test::MakeJpeg(grey));
  files.AddFile("C:\\g.webp", test::MakeWebp(16, 16, Rgba(16, 16, 128, 128, 128, 255), true, {}, profile));
  std::vector<uint8_t> halfSeen = Rgba(16, 16, 128, 128, 128, 255);
  halfSeen[3] = 0;  // transparency keeps the show's colour, unconverted
  files.AddFile("C:\\a.webp", test::MakeWebp(16, 16, halfSeen, true, {}, profile));
  test::PngImage png = Png(16, 16, 2, 8, std::vector<uint16_t>(16 * 16 * 3, 128));
  files.AddFile("C:\\g.png", test::MakePng(png, {}, profile));
  test::PngImage damaged = png;
  // These 200 bytes are no profile. The picture must load all the same, with its 128 left alone.
  files.AddFile("C:\\bad-profile.png", test::MakePng(damaged, {}, std::string(200, 'x')));
  struct Case {
    const char* Name;
    int Want;
  };
  // A file without a profile is taken as sRGB and stays at 128. The pixel read, (8, 8), lies away
  // from the transparent one in a.webp.
  for (const Case c : {Case{"g.jpg", 188}, Case{"plain.jpg", 128}, Case{"g.webp", 188}, Case{"a.webp", 188},
                       Case{"g.png", 188}, Case{"bad-profile.png", 128}}) {
    TPicture picture;
    LoadPicture(picture, std::string("C:\\") + c.Name, files, kBack, nullptr);
    ExpectNear(picture.Graphic->Pixel(8, 8), c.Want | c.Want << 8 | c.Want << 16, 3, c.Name);
  }
  TPicture picture;
  LoadPicture(picture, "C:\\a.webp", files, kBack, nullptr);
  // An exact match: converting after the blend would have changed the background colour too.
  EXPECT_EQ(picture.Graphic->Pixel(0, 0), kBack);
  // Fitted while loading, the opaque ones are converted after the fit: the same colour.
  Composition fit;
  fit.FitPictures = true;
  for (const char* name : {"g.jpg", "g.png", "g.webp"}) {
    TPicture fitted;
    LoadPicture(fitted, std::string("C:\\") + name, files, kBack, nullptr, &fit, 4, 4);
    EXPECT_EQ(fitted.Graphic->Width(), 4) << name;
    ExpectNear(fitted.Graphic->Pixel(2, 2), 188 | 188 << 8 | 188 << 16, 3, name);
  }
}

// The platform's decoders hand over pixels with the orientation and profile they read: the
// loader turns, fits and converts them as it does the kinds it decodes; what the platform
// cannot read is refused with its reason, and a HEIF that libheif refuses is offered to it.
class FakePlatform final : public PlatformPictures {
 public:
  // Handed over in the metadata while the bitmap stays as stored, so the turning is left to the
  // loader.
  int Orientation = 0;
  // An empty Error stands for a platform that refuses without giving a reason.
  std::string Icc, Error;
  bool Knows = true;
  // Counted before the answer is chosen, so refusals count as well.
  int Calls = 0;
  bool Load(const std::string&, const std::string&, TColor, Bitmap& out, PictureMetadata& meta,
            std::string& error) override {
    ++Calls;
    // The comma stores the reason first and then returns false.
    if (!Knows) return error = Error, false;
    out = Marked();
    meta.Orientation = Orientation;
    meta.Icc = Icc;
    return true;
  }
};

TEST(PlatformPictures, TurnedFittedAndConvertedAsTheOthers) {
  const Shown want[9] = {{}, {32, 16, 0, 0}, {32, 16, 1, 0}, {32, 16, 1, 1}, {32, 16, 0, 1},
                         {16, 32, 0, 0}, {16, 32, 1, 0}, {16, 32, 1, 1}, {16, 32, 0, 1}};
  test::MemoryFileSystem files;
  // Three bytes are enough, since FakePlatform looks at neither the path nor the bytes.
  files.AddFile("C:\\scan.tif", "II*");
  FakePlatform platform;
  Composition fit;
  fit.FitPictures = true;
  for (const bool fitted : {false, true})
    for (int o = 1; o <= 8; ++o) {
      platform.Orientation = o;
      TPicture picture;
      // Fitted to 8 x 8, the 32 x 16 picture becomes 8 x 4, and a turned one 4 x 8.
      const LoadedSize size = fitted ? LoadPicture(picture, "C:\\scan.tif", files, 0, &platform, &fit, 8, 8)
                                     : LoadPicture(picture, "C:\\scan.tif", files, 0, &platform);
      const Bitmap& b = *picture.Graphic;
      const std::string what = "orientation " + std::to_string(o) + (fitted ? " fitted" : "");
      EXPECT_EQ(size.Width, want[o].W) << what;
      EXPECT_EQ(size.Height, want[o].H) << what;
      // The proportions are compared by cross-multiplying, which avoids division: for 8 x 4
      // against 32 x 16 both sides are 128.
      ASSERT_EQ(b.Width() * want[o].H, b.Height() * want[o].W) << what;
      // At a quarter of its size the red block is 2 x 2 pixels, so the corner pixel itself is
      // read, not one further in.
      const int x = want[o].CornerX ? b.Width() - 1 : 0, y = want[o].CornerY ? b.Height() - 1 : 0;
      // Unfitted pixels are just moved by the turn and must match exactly. Shrinking may mix some
      // white into the small block, hence 60.
      ExpectNear(b.Pixel(x, y), 0x0000FF, fitted ? 60 : 0, what + " mark");
      ExpectNear(b.Pixel(b.Width() - 1 - x, b.Height() - 1 - y), 0xFFFFFF, 0, what + " opposite");
    }
  // sRGB's 128 is a linear profile's 188.
  class GreyPlatform final : public PlatformPictures {
   public:
    bool Load(const std::string&, const std::string&, TColor, Bitmap& out, PictureMetadata& meta,
              std::string&) override {
      out = Bitmap(16, 16, 0x808080);
      meta.Icc = test::LinearProfile();
      return true;
    }
  } grey;
  TPicture converted;
  LoadPicture(converted, "C:\\scan.tif", files, 0, &grey);
  ExpectNear(converted.Graphic->Pixel(8, 8), 188 | 188 << 8 | 188 << 16, 3, "profile applied");
}

TEST(PlatformPictures, RefusalsSayWhy) {
  test::MemoryFileSystem files;
  files.AddFile("C:\\scan.tif", "II*");
  FakePlatform platform;
  platform.Knows = false;
  // Turns the exception into its text. "loaded" stands for no exception, so a refusal that fails
  // to come shows as a mismatch of strings.
  const auto why = [&](PlatformPictures* p) {
    try {
      TPicture picture;
      LoadPicture(picture, "C:\\scan.tif", files, 0, p);
    } catch (const PictureError& e) {
      return std::string(e.what());
    }
    return std::string("loaded");
  };
  EXPECT_EQ(why(nullptr), "C:\\scan.tif: not a kind of picture this build decodes");
  // A platform that gives no reason leads to the same message as having no platform.
  EXPECT_EQ(why(&platform), "C:\\scan.tif: not a kind of picture this build decodes");
  platform.Error = "damaged";
  EXPECT_EQ(why(&platform), "C:\\scan.tif: damaged");
  // PictureProblem returns the bare reason, where the exception puts the path in front.
  EXPECT_EQ(PictureProblem("C:\\scan.tif", files, &platform), "damaged");
}

TEST(PlatformPictures, AHeifThatLibheifRefusesIsOfferedToThePlatform) {
  // The test needs a decoder that first refuses the file; a build without one has no such step.
  if (!DecodedByUs(".HEIC")) GTEST_SKIP() << "this build has no HEIF decoder";
  test::MemoryFileSystem files;
  // A box length and the type "ftypheic" mark the file as HEIF, and the rest is filler that cannot
  // be decoded. The literal is split because f is a hex digit and would otherwise be read as part
  // of \x18.
  files.AddFile("C:\\phone.heic", std::string("\0\0\0\x18" "ftypheic", 12) + std::string(40, 'x'));
  FakePlatform platform;
  TPicture picture;
  LoadPicture(picture, "C:\\phone.heic", files, 0, &platform);
  // One call, so the refused file is offered once and not tried again.
  EXPECT_EQ(platform.Calls, 1);
  EXPECT_EQ(picture.Graphic->Width(), 32);
  platform.Knows = false;
  // When both refuse, a problem has to be reported.
  EXPECT_NE(PictureProblem("C:\\phone.heic", files, &platform), std::nullopt);
}

TEST(Metadata, DescriptionAndDateTaken) {
  // The padding spaces at the end of the description must go, while those between the words stay.
  const ExifFacts both = ReadExif(test::MakeExif(3, "Harbour at dawn   ", "2024:07:14 05:32:10", true));
  EXPECT_EQ(both.Orientation, 3);
  EXPECT_EQ(both.Description, "Harbour at dawn");
  EXPECT_EQ(both.Taken.Year, 2024);
  EXPECT_EQ(both.Taken.Month, 7);
  EXPECT_EQ(both.Taken.Second, 10);
  // Cameras write blank descriptions and unset dates as spaces or zeros.
  const ExifFacts blank = ReadExif(test::MakeExif(1, "        ", "0000:00:00 00:00:00"));
  EXPECT_EQ(blank.Description, "");
  EXPECT_FALSE(blank.Taken.Valid());
  // A date with the right form but a month of 13 is no date.
  EXPECT_FALSE(ReadExif(test::MakeExif(1, {}, "2024:13:01 00:00:00")).Taken.Valid());
}

// What cameras and programs write where the user wrote nothing never becomes a caption; the
// user's own words do, even short ones.
TEST(Metadata, CameraBoilerplateIsNoDescription) {
  struct Case {
    // The near misses mark the limits of the rule: "IMG_2024" is a camera's name but
    // "IMG-20240714-WA0003" is not, and "Canon Rock, Oregon" is kept although it opens with the
    // maker's name.
    const char* description;
    bool boilerplate;
  } const cases[] = {
      {"OLYMPUS DIGITAL CAMERA         ", true}, {"SONY DSC", true}, {"default", true}, {"", true}, {"   ", true},
      {"DCIM\\100MEDIA", true}, {"DSC_0012", true}, {"IMG-20240714-WA0003", false}, {"IMG_2024", true},
      {"Canon PowerShot A95", true}, {"PowerShot A95", true}, {"2024-07-14", true}, {"<>", true},
      {"KONICA MINOLTA DIGITAL CAMERA", true}, {"Exif_JPEG_PICTURE", true},
      {"Harbour at dawn", false}, {"Mum", false}, {"Canon Rock, Oregon", false}, {"Porto 2024", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCameraBoilerplate(c.description, "Canon", "Canon PowerShot A95"), c.boilerplate) << c.description;
  test::ExifFields f;
  f.Description = "OLYMPUS DIGITAL CAMERA";
  f.Taken = "2024:07:14 05:32:10";
  // ReadExif applies the filter itself, here for a block that names no maker or model.
  EXPECT_EQ(ReadExif(test::MakeExif(f)).Description, "");
}

TEST(Metadata, CameraOffsetAndPlaceTaken) {
  test::ExifFields f;
  f.Make = "Fujifilm";
  f.Model = "X-T5";
  f.Taken = "2024:07:14 05:32:10";
  // The sign covers the minutes too: -(5 * 60 + 30) = -330, not -270.
  f.Offset = "-05:30";
  f.Position = true;
  f.Latitude = 41.14961;  // Porto
  // Negative means west. The block stores the letter W and a positive angle, so the reader has to
  // put the sign back.
  f.Longitude = -8.61099;
  for (bool big : {false, true}) {
    f.BigEndian = big;
    const ExifFacts facts = ReadExif(test::MakeExif(f));
    EXPECT_EQ(facts.Make, "Fujifilm");
    EXPECT_EQ(facts.Model, "X-T5");
    EXPECT_TRUE(facts.Taken.HasOffset);
    EXPECT_EQ(facts.Taken.OffsetMinutes, -330);
    // The hour stays as written; the offset is reported beside it and not applied.
    EXPECT_EQ(facts.Taken.Hour, 5);
    ASSERT_TRUE(facts.Place.Known);
    // MakeExif rounds to hundredths of a second of arc, an error of at most about 0.0000014
    // degrees, well within this tolerance.
    EXPECT_NEAR(facts.Place.Latitude, 41.14961, 1e-5);
    EXPECT_NEAR(facts.Place.Longitude, -8.61099, 1e-5);
  }
  // A phone without a fix writes 0, 0; no offset, no place.
  f.Latitude = f.Longitude = 0;
  f.Offset = "";
  // Position is still true, so the block does carry a place, and its zeros are what must be
  // recognised as unknown.
  const ExifFacts none = ReadExif(test::MakeExif(f));
  EXPECT_FALSE(none.Place.Known);
  EXPECT_FALSE(none.Taken.HasOffset);
}

}  // namespace
}  // namespace lumora
