#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "PixelTestSupport.h"
#include "tools/ImageFiles.h"

namespace lumora {
namespace {

TEST(Bmp24, RoundTripsAndRejectsWhatItCannotRead) {
  const Bitmap picture = test::CodedPicture(13, 7, true);  // rows padded to 4 bytes
  const std::string bytes = WriteBmp24(picture);
  Bitmap back;
  std::string error;
  ASSERT_TRUE(ReadBmp24(bytes, back, error)) << error;
  EXPECT_TRUE(back.SameContent(picture));

  std::string eightBit = bytes;
  eightBit[28] = 8;
  const std::pair<std::string, std::string> bad[] = {
      {"", "not a BMP file"},
      {"GIF89a" + std::string(60, '\0'), "not a BMP file"},
      {bytes.substr(0, bytes.size() - 1), "the file is shorter than its pixels"},
      {eightBit, "not a 24-bit uncompressed BMP"},
  };
  for (const auto& [file, reason] : bad) {
    EXPECT_FALSE(ReadBmp24(file, back, error));
    EXPECT_EQ(error, reason);
  }
}

// Reading the animation back with giflib gives every frame, each pixel in its palette cell.
TEST(AnimatedGif, DecodesToTheFramesWritten) {
  std::vector<Bitmap> frames;
  for (int f = 0; f < 3; ++f) {
    Bitmap b(200, 150);  // enough varied pixels to fill the code table
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) b.SetPixel(x, y, ((x * 37 + y * 11 + f * 50) * 0x010305) & 0xFFFFFF);
    frames.push_back(b);
  }
  const std::string gif = WriteAnimatedGif(frames, 30);
  struct Reader {
    const std::string* data;
    size_t at = 0;
  } reader{&gif};
  int error = 0;
  GifFileType* file = DGifOpen(&reader, [](GifFileType* g, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(g->UserData);
    const int take = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), r->data->size() - r->at));
    std::memcpy(out, r->data->data() + r->at, static_cast<size_t>(take));
    r->at += static_cast<size_t>(take);
    return take;
  }, &error);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(DGifSlurp(file), GIF_OK);
  ASSERT_EQ(file->ImageCount, 3);
  for (int f = 0; f < 3; ++f) {
    const SavedImage& image = file->SavedImages[f];
    ASSERT_EQ(image.ImageDesc.Width, 200);
    for (int y = 0; y < 150; ++y)
      for (int x = 0; x < 200; ++x) {
        const uint8_t* p = frames[static_cast<size_t>(f)].Row(y) + 3 * x;
        const int expected = (p[2] >> 5) << 5 | (p[1] >> 5) << 2 | (p[0] >> 6);
        ASSERT_EQ(image.RasterBits[y * 200 + x], expected) << f << " " << x << "," << y;
      }
  }
  DGifCloseFile(file, &error);
}

}  // namespace
}  // namespace lumora
