#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "PixelTestSupport.h"
#include "TempFolder.h"
#include "slideshow/Geometry.h"
#include "tools/FrameOutput.h"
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

// The animation read back with giflib, each image laid over the ones before as a viewer shows
// it: one palette index a pixel for every frame, and the rectangle each image covers.
struct Shown {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<Rect> boxes;
};

Shown ShownFrames(const std::string& gif) {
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
  Shown shown;
  if (!file) return shown;
  if (DGifSlurp(file) == GIF_OK) {
    std::vector<uint8_t> canvas(static_cast<size_t>(file->SWidth) * static_cast<size_t>(file->SHeight), 0);
    for (int f = 0; f < file->ImageCount; ++f) {
      const GifImageDesc& d = file->SavedImages[f].ImageDesc;
      EXPECT_LE(d.Left + d.Width, file->SWidth);
      EXPECT_LE(d.Top + d.Height, file->SHeight);
      for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x)
          canvas[static_cast<size_t>((d.Top + y) * file->SWidth + d.Left + x)] =
              file->SavedImages[f].RasterBits[y * d.Width + x];
      shown.frames.push_back(canvas);
      shown.boxes.push_back({d.Left, d.Top, d.Left + d.Width, d.Top + d.Height});
    }
  }
  DGifCloseFile(file, &error);
  return shown;
}

// Every frame shows each pixel in its palette cell, whether written whole or as the rectangle
// that changed; with dithering, as the frame written alone.
TEST(AnimatedGif, ShowsEveryFrameWrittenWholeOrAsWhatChanged) {
  constexpr int w = 200, h = 150;  // enough varied pixels to fill the code table
  auto varied = [](int f) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, ((x * 37 + y * 11 + f * 50) * 0x010305) & 0xFFFFFF);
    return b;
  };
  std::vector<Bitmap> frames{varied(0), varied(1)};
  frames.push_back(frames.back());
  frames.back().FillRect(60, 40, 90, 41, 0x00FF00);  // a strip of one row
  frames.push_back(frames.back());                  // alike
  // Single bytes: the first of the last pixel; the last of a row's first pixel and the first of
  // another row's last pixel.
  auto flip = [&](int x, int y, TColor bits) { frames.back().SetPixel(x, y, frames.back().Pixel(x, y) ^ bits); };
  frames.push_back(frames.back());
  flip(w - 1, h - 1, 0x800000);
  frames.push_back(frames.back());
  flip(0, 75, 0x000080);
  flip(w - 1, 10, 0x800000);
  frames.push_back(varied(2));
  const Rect boxes[] = {{0, 0, w, h},         {0, 0, w, h},           {60, 40, 90, 41}, {0, 0, 1, 1},
                        {w - 1, h - 1, w, h}, {0, 10, w, 76},         {0, 0, w, h}};
  for (bool dither : {false, true}) {
    std::string gif;
    AnimatedGifWriter writer(gif, w, h);
    for (const Bitmap& f : frames) writer.Add(f, 30, dither);
    writer.Finish();
    const Shown shown = ShownFrames(gif);
    ASSERT_EQ(shown.frames.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) EXPECT_EQ(shown.boxes[f], boxes[f]) << "frame " << f;
    for (size_t f = 0; f < frames.size(); ++f) {
      std::string alone;
      AnimatedGifWriter one(alone, w, h);
      one.Add(frames[f], 30, dither);
      one.Finish();
      const Shown expected = ShownFrames(alone);
      ASSERT_EQ(expected.frames.size(), 1u);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = frames[f].Row(y) + 3 * x;
          const uint8_t cell = static_cast<uint8_t>((p[2] >> 5) << 5 | (p[1] >> 5) << 2 | (p[0] >> 6));
          const uint8_t got = shown.frames[f][static_cast<size_t>(y * w + x)];
          ASSERT_EQ(got, dither ? expected.frames[0][static_cast<size_t>(y * w + x)] : cell)
              << "dither " << dither << " frame " << f << " at " << x << "," << y;
        }
    }
  }
  // What changed is all that is written: a still frame is far smaller than a changed one.
  std::string whole, still;
  AnimatedGifWriter a(whole, w, h), b(still, w, h);
  a.Add(frames[0], 30);
  b.Add(frames[0], 30);
  const size_t first = whole.size();
  a.Add(frames[1], 30);
  b.Add(frames[0], 30);
  EXPECT_LT(still.size() - first, 40u);
  EXPECT_GT(whole.size() - first, 10000u);
}

// The file the tool writes (frames encoded on a thread of their own, a held frame lengthened
// by repeats and by frames alike to it) is the animation written frame by frame in one go.
TEST(AnimatedGif, TheToolsFileIsTheAnimationWrittenInOneGo) {
  constexpr int w = 64, h = 48, ms = 40;
  auto frame = [](int f) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetPixel(x, y, ((x * 37 + y * 11 + f * 50) * 0x010305) & 0xFFFFFF);
    if (f % 3 == 0) b.FillRect(0, 0, w, h / 2, 0);  // flat areas too
    return b;
  };
  // Each frame and how many times it is shown: by repeats, then by adding it again.
  struct Step {
    int frame, repeats, again;
  };
  std::vector<Step> steps;
  for (int f = 0; f < 60; ++f) steps.push_back({f, f % 4, f % 5 == 0 ? 2 : 0});
  for (bool dither : {false, true}) {
    test::TempFolder dir;
    std::string error;
    auto out = OpenFrameOutput(dir.Path() + "a.gif", w, h, ms, dither, error);
    ASSERT_TRUE(out) << error;
    std::string expected;
    AnimatedGifWriter writer(expected, w, h);
    for (const Step& s : steps) {
      const Bitmap b = frame(s.frame);
      ASSERT_TRUE(out->Add(b));
      for (int r = 0; r < s.repeats; ++r) ASSERT_TRUE(out->Repeat());
      for (int a = 0; a < s.again; ++a) ASSERT_TRUE(out->Add(b));
      writer.Add(b, ms * (1 + s.repeats + s.again), dither);
    }
    ASSERT_TRUE(out->Finish());
    writer.Finish();
    EXPECT_EQ(dir.Read("a.gif"), expected) << "dither " << dither;
  }
}

}  // namespace
}  // namespace lumora
