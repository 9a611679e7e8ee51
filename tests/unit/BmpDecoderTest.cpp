#include <gtest/gtest.h>

#include "pictures/BmpDecoder.h"

namespace lumora {
namespace {

// Writes a BMP with a 40-byte header; extra goes between the header and the pixels
// (palette or bit-field masks).
std::string Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression, const std::string& extra,
                const std::string& pixels, uint32_t colours = 0) {
  std::string s = "BM";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  };
  auto put16 = [&](uint16_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8);
  };
  put32(static_cast<uint32_t>(54 + extra.size() + pixels.size()));
  put32(0);
  put32(static_cast<uint32_t>(54 + extra.size()));
  put32(40);
  put32(static_cast<uint32_t>(width));
  put32(static_cast<uint32_t>(height));
  put16(1);
  put16(bits);
  put32(compression);
  put32(static_cast<uint32_t>(pixels.size()));
  put32(2835);
  put32(2835);
  put32(colours);
  put32(0);
  return s + extra + pixels;
}

std::string Palette(std::initializer_list<TColor> colours) {
  std::string s;
  for (TColor c : colours) {
    s += char((c >> 16) & 0xFF);
    s += char((c >> 8) & 0xFF);
    s += char(c & 0xFF);
    s += '\0';
  }
  return s;
}

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += char(b);
  return s;
}

Bitmap Decoded(const std::string& file) {
  Bitmap out;
  std::string error;
  EXPECT_TRUE(DecodeBmp(file, out, error)) << error;
  return out;
}

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

TEST(DecodeBmp, PalettedFormsBottomUpAndTopDown) {
  // 1 bit, 10 x 2, bottom-up: the file's first row is the picture's last.
  Bitmap one = Decoded(Bmp(10, 2, 1, 0, Palette({kRed, kBlue}), Bytes({0b10100000, 0b01000000, 0, 0, 0xFF, 0xC0, 0, 0})));
  EXPECT_EQ(one.Pixel(0, 1), kBlue);
  EXPECT_EQ(one.Pixel(1, 1), kRed);
  EXPECT_EQ(one.Pixel(9, 1), kBlue);
  EXPECT_EQ(one.Pixel(9, 0), kBlue);
  // 4 bits, 3 x 2, top-down (negative height).
  Bitmap four = Decoded(Bmp(3, -2, 4, 0, Palette({kRed, kBlue, kGreen}), Bytes({0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0})));
  EXPECT_EQ(four.Pixel(0, 0), kRed);
  EXPECT_EQ(four.Pixel(1, 0), kBlue);
  EXPECT_EQ(four.Pixel(2, 0), kGreen);
  EXPECT_EQ(four.Pixel(2, 1), kBlue);
  // 8 bits with a two-colour palette: an index beyond it reads as black.
  Bitmap eight = Decoded(Bmp(2, 1, 8, 0, Palette({kRed, kWhite}), Bytes({1, 200, 0, 0}), 2));
  EXPECT_EQ(eight.Pixel(0, 0), kWhite);
  EXPECT_EQ(eight.Pixel(1, 0), 0);
}

TEST(DecodeBmp, DirectColourFormsAndBitFields) {
  Bitmap rgb24 = Decoded(Bmp(1, 1, 24, 0, "", Bytes({0x11, 0x22, 0x33, 0})));
  EXPECT_EQ(rgb24.Pixel(0, 0), 0x112233);
  // 16 bits 5-5-5 (the default): full red, full blue.
  Bitmap rgb555 = Decoded(Bmp(2, 1, 16, 0, "", Bytes({0x00, 0x7C, 0x1F, 0x00})));
  EXPECT_EQ(rgb555.Pixel(0, 0), kRed);
  EXPECT_EQ(rgb555.Pixel(1, 0), kBlue);
  // 16 bits 5-6-5 through bit fields: full green.
  std::string masks565 = Bytes({0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0});
  Bitmap rgb565 = Decoded(Bmp(2, 1, 16, 3, masks565, Bytes({0xE0, 0x07, 0x00, 0x00})));
  EXPECT_EQ(rgb565.Pixel(0, 0), kGreen);
  EXPECT_EQ(rgb565.Pixel(1, 0), 0);
  // 32 bits: blue, green, red, unused.
  Bitmap rgb32 = Decoded(Bmp(1, 1, 32, 0, "", Bytes({0x44, 0x55, 0x66, 0x77})));
  EXPECT_EQ(rgb32.Pixel(0, 0), 0x445566);
}

TEST(DecodeBmp, RunLengthEncodedForms) {
  // RLE8, 4 x 2: the bottom row = a run of 3 x colour 1, then a literal of three pixels of
  // colour 2, cut at the end of the row; end of line;
  // the top row: delta 2 right, then one pixel of colour 2; end of bitmap.
  std::string rle8 = Bytes({3, 1, 0, 3, 2, 2, 2, 0, 0, 0, 0, 2, 2, 0, 1, 2, 0, 1});
  Bitmap r8 = Decoded(Bmp(4, 2, 8, 1, Palette({kRed, kBlue, kGreen}), rle8));
  EXPECT_EQ(r8.Pixel(0, 1), kBlue);
  EXPECT_EQ(r8.Pixel(2, 1), kBlue);
  EXPECT_EQ(r8.Pixel(3, 1), kGreen);
  EXPECT_EQ(r8.Pixel(1, 0), kRed);  // skipped by the delta: the first palette colour
  EXPECT_EQ(r8.Pixel(2, 0), kGreen);
  // RLE4: a run of 4 pixels alternating colours 1 and 2.
  Bitmap r4 = Decoded(Bmp(4, 1, 4, 2, Palette({kRed, kBlue, kGreen}), Bytes({4, 0x12, 0, 1})));
  EXPECT_EQ(r4.Pixel(0, 0), kBlue);
  EXPECT_EQ(r4.Pixel(1, 0), kGreen);
  EXPECT_EQ(r4.Pixel(3, 0), kGreen);
  // Runs past the end of a row or of the picture are cut, not written beyond it.
  Decoded(Bmp(2, 1, 8, 1, Palette({kRed}), Bytes({255, 0, 0, 3, 9, 9, 9, 0, 0, 2, 200, 200, 5, 0})));
}

TEST(DecodeBmp, DamagedAndHostileFilesFailCleanly) {
  const std::pair<std::string, std::string> bad[] = {
      {"", "not a BMP file"},
      {Bmp(100000, 100000, 24, 0, "", ""), "the picture is too large"},
      {Bmp(16384, 16384, 24, 0, "", ""), "the picture is too large"},  // 268 megapixels
      {Bmp(0, 5, 24, 0, "", ""), "the picture has no pixels"},
      {Bmp(5, 0, 24, 0, "", ""), "the picture has no pixels"},
      {Bmp(2, 2, 7, 0, "", std::string(16, '\0')), "unsupported number of bits a pixel"},
      {Bmp(2, 2, 8, 2, "", std::string(16, '\0')), "RLE with the wrong pixel size"},
      {Bmp(2, 2, 24, 9, "", std::string(16, '\0')), "unknown BMP compression"},
      {Bmp(2, -2, 8, 1, "", std::string(16, '\0')), "a compressed bitmap cannot be top-down"},
  };
  for (const auto& [file, reason] : bad) {
    Bitmap out;
    std::string error;
    EXPECT_FALSE(DecodeBmp(file, out, error)) << reason;
    EXPECT_EQ(error, reason);
  }
  // Pixel data cut short: the rows present are read, the rest stay the first colour.
  Bitmap cut = Decoded(Bmp(1, 3, 24, 0, "", Bytes({0x11, 0x22, 0x33, 0})));
  EXPECT_EQ(cut.Pixel(0, 2), 0x112233);
  EXPECT_EQ(cut.Pixel(0, 0), 0);
}

}  // namespace
}  // namespace lumora
