#include <gtest/gtest.h>

#include "Fixtures.h"
#include "pictures/GifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/Resample.h"

namespace lumora {
namespace {

// Colour channels within a tolerance (JPEG is lossy).
void ExpectNear(TColor got, TColor want, int tolerance, const std::string& what) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR((got >> shift) & 0xFF, (want >> shift) & 0xFF, tolerance) << what << " channel " << shift;
}

TEST(DecodeJpeg, ColourGreyCmykAndProgressive) {
  Bitmap b;
  std::string error;
  JpegInfo info;
  ASSERT_TRUE(DecodeJpeg(test::Fixture("rgb.jpg"), b, error, &info)) << error;
  EXPECT_EQ(b.Width(), 64);
  EXPECT_EQ(b.Height(), 48);
  ExpectNear(b.Pixel(32, 0), 0x0000FF, 12, "top is red");
  ExpectNear(b.Pixel(32, 47), 0xFF0000, 12, "bottom is blue");
  ASSERT_TRUE(DecodeJpeg(test::Fixture("gray.jpg"), b, error)) << error;
  ExpectNear(b.Pixel(10, 47), 0xFFFFFF, 12, "grey bottom is white");
  ASSERT_TRUE(DecodeJpeg(test::Fixture("cmyk.jpg"), b, error)) << error;
  ExpectNear(b.Pixel(5, 5), 0x00FF00, 12, "CMYK green");
  ASSERT_TRUE(DecodeJpeg(test::Fixture("progressive.jpg"), b, error)) << error;
  ExpectNear(b.Pixel(32, 0), 0x0000FF, 12, "progressive top is red");
}

TEST(DecodeJpeg, ScaledDecodeKeepsAtLeastTheSizeAskedFor) {
  Bitmap b;
  std::string error;
  JpegInfo info;
  ASSERT_TRUE(DecodeJpeg(test::Fixture("rgb.jpg"), b, error, &info, 20, 10)) << error;
  EXPECT_EQ(info.Width, 64);
  EXPECT_EQ(info.Height, 48);
  EXPECT_EQ(b.Width(), 24);  // 3/8 is the smallest scale that is at least 20 x 10
  EXPECT_EQ(b.Height(), 18);
  ASSERT_TRUE(DecodeJpeg(test::Fixture("rgb.jpg"), b, error, &info, 0, 0));
  EXPECT_EQ(b.Width(), 8);
}

// Shrunk to the exact size as it decodes, the picture is the scaled decode resampled, bit for
// bit, in every colour form.
TEST(DecodeJpeg, ExactShrinkWhileDecodingAsResampleWouldShrinkIt) {
  for (const char* name : {"rgb.jpg", "cmyk.jpg", "progressive.jpg", "gray.jpg"}) {
    Bitmap scaled, exact;
    std::string error;
    ASSERT_TRUE(DecodeJpeg(test::Fixture(name), scaled, error, nullptr, 20, 10)) << error;
    ASSERT_TRUE(DecodeJpeg(test::Fixture(name), exact, error, nullptr, 20, 10, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(exact.Width(), 20) << name;
    EXPECT_EQ(exact.Height(), 10) << name;
    EXPECT_TRUE(exact.SameContent(Resample(scaled, 20, 10))) << name;
  }
}

TEST(DecodeJpeg, DamagedFilesFailOrKeepWhatArrived) {
  Bitmap b;
  std::string error;
  EXPECT_FALSE(DecodeJpeg("", b, error));
  EXPECT_FALSE(DecodeJpeg("GIF89a, not a JPEG at all", b, error));
  EXPECT_FALSE(error.empty());
  // A file cut short decodes what it has (the rest is grey), as libjpeg does.
  EXPECT_TRUE(DecodeJpeg(test::Fixture("truncated.jpg"), b, error)) << error;
  EXPECT_EQ(b.Width(), 64);
}

TEST(DecodeGif, FirstFrameWithTransparencyAndInterlace) {
  Bitmap b;
  std::string error;
  ASSERT_TRUE(DecodeGif(test::Fixture("transparent.gif"), 0x123456, b, error)) << error;
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Pixel(0, 0), 0x123456);  // transparent: the background colour
  EXPECT_EQ(b.Pixel(15, 15), 0xFF0000);
  ASSERT_TRUE(DecodeGif(test::Fixture("interlaced.gif"), 0, b, error)) << error;
  ExpectNear(b.Pixel(20, 0), 0x00FFFF, 40, "interlaced top is yellow");
  ExpectNear(b.Pixel(20, 29), 0xFFFF00, 40, "interlaced bottom is cyan");
  ASSERT_TRUE(DecodeGif(test::Fixture("animated.gif"), 0, b, error)) << error;
  EXPECT_EQ(b.Pixel(5, 5), 0x0000FF);  // the first frame, red
  EXPECT_FALSE(DecodeGif("GIF89a", 0, b, error));
  EXPECT_FALSE(DecodeGif("not a gif", 0, b, error));
}

// Headers that claim 60 000 x 60 000 pixels are refused before anything that size is made.
TEST(Decoders, HugeClaimedSizesAreRefused) {
  std::string jpeg = test::Fixture("rgb.jpg");
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) jpeg[at] = char(0xEA), jpeg[at + 1] = char(0x60);
  Bitmap b;
  std::string error;
  EXPECT_FALSE(DecodeJpeg(jpeg, b, error));
  EXPECT_EQ(error, "the picture is too large");
  // Decoded at 1/8 the output would fit, but a progressive picture keeps the coefficients of
  // its whole size (here 60 000 x 60 000) while decoding: its own size is what counts. A
  // baseline picture of that size decodes by the band and may be scaled down.
  std::string progressive = test::Fixture("progressive.jpg");
  const size_t sof2 = progressive.find("\xFF\xC2");
  ASSERT_NE(sof2, std::string::npos);
  for (size_t at : {sof2 + 5, sof2 + 7}) progressive[at] = char(0xEA), progressive[at + 1] = char(0x60);
  const auto small = [](void*, int, int, int* w, int* h) { *w = 64, *h = 48; };
  EXPECT_FALSE(DecodeJpeg(progressive, b, error, nullptr, -1, -1, small, nullptr));
  EXPECT_EQ(error, "the picture is too large");
  std::string gif = test::Fixture("transparent.gif");
  for (size_t at : {size_t(6), size_t(8)}) gif[at] = char(0x60), gif[at + 1] = char(0xEA);
  EXPECT_FALSE(DecodeGif(gif, 0, b, error));
  EXPECT_EQ(error, "the picture is too large");
}

}  // namespace
}  // namespace lumora
