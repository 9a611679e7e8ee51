#include "pictures/PictureLook.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "PictureWriters.h"
#include "TempFolder.h"
#include "pictures/PictureLoader.h"
#include "pictures/Resample.h"
#include "platform/posix/PosixFileSystem.h"

namespace lumora {
namespace {

Bitmap Crop(const Bitmap& b, int left, int top, int w, int h) {
  Bitmap out(w, h);
  for (int y = 0; y < h; ++y) std::memcpy(out.Row(y), b.Row(top + y) + 3 * left, 3 * size_t(w));
  return out;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sample pictures, and what a phone, a messenger and an editor make of each: every copy is
// found as its photo's, and no two photos are taken for one another. Each look is taken as
// checking takes it: from the small decode of the file.
TEST(PictureLook, CopiesOfAPhotoAreKnownAndOtherPhotosAreNot) {
  test::TempFolder dir;
  PosixFileSystem files;
  const auto lookOf = [&](const std::string& name, const std::string& bytes) {
    const std::string path = dir.Write(name, bytes);
    PictureLook look;
    EXPECT_FALSE(PictureProblem(path, files, nullptr, nullptr, &look)) << name;
    return look;
  };
  const char* photos[] = {"Candy.jpg",   "Coral Reef.jpg", "Dunes.jpg",    "Evening Sky.jpg", "Fern (portrait).jpg",
                          "Glacier.jpg", "Lighthouse (phone photo).jpg", "Small Sun.jpg", "Tulips (wide gamut).jpg",
                          "Aurora.webp", "Dusk (palette).bmp", "Green Sun.bmp", "Plasma.gif", "Tiles.gif"};
  std::vector<PictureLook> originals;
  int copies = 0;
  for (const char* name : photos) {
    SCOPED_TRACE(name);
    TPicture picture;
    const std::string path = std::string(LUMORA_SAMPLES) + name;
    LoadPicture(picture, path, files, 0, nullptr);
    ASSERT_TRUE(picture.Graphic);
    const Bitmap& b = *picture.Graphic;
    const int w = b.Width(), h = b.Height(), cw = w * 2 / 100, ch = h * 2 / 100;
    originals.push_back(lookOf("original" + path.substr(path.rfind('.')), FileBytes(path)));
    const std::pair<const char*, std::string> variants[] = {
        {"half the size", test::MakeJpeg(Resample(b, w / 2, h / 2))},
        {"recompressed at quality 60", test::MakeJpeg(b, {}, {}, 60)},
        {"a messenger's 1600 px copy", test::MakeJpeg(Resample(b, 1600, 1600 * h / w), {}, {}, 75)},
        {"cropped 2 % on each side", test::MakeJpeg(Crop(b, cw, ch, w - 2 * cw, h - 2 * ch))},
    };
    for (const auto& [what, bytes] : variants) {
      const PictureLook copy = lookOf("copy.jpg", bytes);
      EXPECT_TRUE(NearCopies(originals.back(), copy)) << what << ": " << LookDistance(originals.back(), copy) << " apart";
      ++copies;
    }
  }
  EXPECT_EQ(copies, 4 * 14);
  for (size_t i = 0; i < originals.size(); ++i)
    for (size_t j = i + 1; j < originals.size(); ++j)
      EXPECT_FALSE(NearCopies(originals[i], originals[j])) << photos[i] << " and " << photos[j];
}

// The largest of a group stays, then the one with more bytes; exact copies are one even where
// their looks are unknown; pictures of other shapes or colours are never one.
TEST(PictureLook, TheLargestOfEachGroupStays) {
  const auto look = [](uint8_t grey, int w, int h, uint8_t colour = 100) {
    PictureLook l;
    std::fill(std::begin(l.Grey), std::end(l.Grey), grey);
    l.Width = w, l.Height = h;
    l.Mean[0] = l.Mean[1] = l.Mean[2] = colour;
    return l;
  };
  const std::vector<LookedPicture> pictures = {
      {look(100, 800, 600), 50000, 7},
      {look(104, 1600, 1200), 90000, 8},  // a near copy of 0, larger
      {look(100, 1600, 900), 90000, 9},  // another shape: its own
      {look(100, 800, 600, 160), 50000, 10},  // another colour: its own
      {PictureLook{}, 1234, 42},  // looks unknown, but the same bytes as 5
      {PictureLook{}, 1234, 42},
      {look(120, 800, 600), 50000, 11},  // 20 steps apart: its own
      {look(104, 1600, 1200), 95000, 12},  // as 1, more bytes: it stays for 0, 1 and 7
      {look(100, 800, 600), 50000, 0},  // unread bytes are no one's copy, but it looks like 0
  };
  EXPECT_EQ(KeptCopies(pictures), (std::vector<size_t>{7, 7, 2, 3, 4, 4, 6, 7, 7}));
  EXPECT_NE(ContentHash("a", 1), ContentHash("b", 1));
  EXPECT_NE(ContentHash("", 0), 0u);
}

}  // namespace
}  // namespace lumora
