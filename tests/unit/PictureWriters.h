// Pictures of the newer kinds made in the tests: PNG through libspng's encoder, WebP through
// libwebp's, JPEG through libjpeg, each with an EXIF block or colour profile when asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "slideshow/Bitmap.h"

namespace lumora::test {

struct PngImage {
  int Width = 0, Height = 0;
  uint8_t ColourType = 2, Depth = 8;  // as the PNG header has them
  bool Interlaced = false;
  std::vector<uint16_t> Samples;      // every sample of every pixel, row by row, at the depth's scale
  std::vector<uint8_t> Palette;       // RGB triples for colour type 3
  std::vector<uint8_t> PaletteAlpha;  // tRNS of colour type 3
  std::vector<uint16_t> Key;          // tRNS of colour types 0 and 2: the transparent sample(s)
};
std::string MakePng(const PngImage& image, const std::string& exif = {}, const std::string& icc = {});

// rgba: width * height * 4 bytes.
std::string MakeWebp(int width, int height, const std::vector<uint8_t>& rgba, bool lossless,
                     const std::string& exif = {}, const std::string& icc = {});

// An animation on a canvas of its own size with one frame (a WebP picture) at an even place.
std::string MakeAnimatedWebp(int canvasW, int canvasH, const std::string& frame, int x, int y);

std::string MakeJpeg(const Bitmap& picture, const std::string& exif = {}, const std::string& icc = {},
                     int quality = 95);

// Photo-like: smooth shading with fine detail (what the benchmarks decode).
Bitmap Photo(int width, int height);

// A TIFF-structured EXIF block (big-endian when asked) with the fields given (0 or empty: left out).
std::string MakeExif(int orientation, const std::string& description = {}, const std::string& taken = {},
                     bool bigEndian = false);
struct ExifFields {
  int Orientation = 0;
  std::string Description, Make, Model, Taken /* 2024:07:14 05:32:10 */, Offset /* +02:00 */;
  bool Position = false;
  double Latitude = 0, Longitude = 0;  // degrees, south and west below 0
  bool BigEndian = false;
};
std::string MakeExif(const ExifFields& fields);

// An RGB profile with sRGB's primaries and white but a linear tone curve: its 128 is sRGB's 188.
std::string LinearProfile();

}  // namespace lumora::test
