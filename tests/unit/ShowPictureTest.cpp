#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "Fixtures.h"
#include "NoText.h"
#include "TempFolder.h"
#include "pictures/PictureLoader.h"
#include "platform/posix/PosixFileSystem.h"
#include "show/Lumorascreen.h"
#include "tools/HeadlessHost.h"

namespace lumora {
namespace {

struct ShowFixture : ::testing::Test {
  test::TempFolder dir;
  PosixFileSystem files;
  test::NoText text;
  HeadlessHost host;
  TLumorascreen surface{host};
  void SetUp() override {
    surface.SetAlign(TAlign::alClient);
    surface.SetBounds(0, 0, 32, 24);
    surface.SetPictureServices(&files, &text, nullptr);
    surface.Compose.FitPictures = true;
  }
  int ShownWidth() const { return surface.Picture().HasGraphic() ? surface.Picture().Graphic->Width() : -1; }
};

TEST_F(ShowFixture, FailedLoadsKeepWhatWasThere) {
  // A failed JPEG with nothing before: an empty bitmap; a PNG: no graphic at all.
  surface.ShowPicture(dir.Write("broken.jpg", "not a jpeg"));
  EXPECT_EQ(ShownWidth(), 0);
  TLumorascreen other{host};
  other.SetPictureServices(&files, &text, nullptr);
  other.ShowPicture(dir.Write("picture.png", test::Fixture("rgb.jpg")));
  EXPECT_FALSE(other.Picture().HasGraphic());
  // A good picture, then failures of every kind: the good one stays.
  surface.ShowPicture(dir.Write("good.JPEG", test::Fixture("rgb.jpg")));  // any case of the extension
  EXPECT_EQ(ShownWidth(), 32);  // 64 x 48 fitted to 32 x 24
  for (const char* bad : {"broken.jpg", "picture.png", "missing.gif", "broken.bmp"}) {
    if (std::string(bad) == "broken.bmp") dir.Write(bad, "BM");
    surface.ShowPicture(dir.Path() + bad);
    EXPECT_EQ(ShownWidth(), 32) << bad;
  }
}

// A JPEG whose rows the decoder had to make up (cut short) is not shown, and the check says
// so; one with warnings that leave every row decoded (bytes between markers) is shown.
TEST_F(ShowFixture, AJpegWithMadeUpRowsIsNotShownAndTheCheckAgrees) {
  const std::string whole = test::Fixture("rgb.jpg");
  std::string extraneous = whole;
  extraneous.insert(extraneous.find("\xFF\xDB"), "\x01\x02\x03");
  const struct {
    const char* name;
    std::string bytes;
    bool shown;
  } cases[] = {{"cut.jpg", whole.substr(0, whole.size() * 2 / 3), false},
               {"truncated.jpg", test::Fixture("truncated.jpg"), false},
               {"extraneous.jpg", extraneous, true},
               {"whole.jpg", whole, true}};
  for (const auto& c : cases) {
    const std::string path = dir.Write(c.name, c.bytes);
    TPicture picture;
    bool loaded = true;
    try {
      LoadPicture(picture, path, files, 0, nullptr);
    } catch (const PictureError&) {
      loaded = false;
    }
    EXPECT_EQ(loaded, c.shown) << c.name;
    const std::optional<std::string> problem = PictureProblem(path, files, nullptr);
    EXPECT_EQ(problem.has_value(), !c.shown) << c.name;
    if (problem) {
      EXPECT_EQ(*problem, "damaged or cut short: part of the picture is missing") << c.name;
    }
  }
}

// What is not a regular file, or is larger than any picture, is refused without being read.
TEST_F(ShowFixture, NoReadOfWhatCannotBeAPicture) {
  struct CountingFiles final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    int reads = 0;
    std::optional<std::string> ReadFilePrefix(const std::string& p, size_t n, bool& t) override {
      ++reads;
      return inner_.ReadFilePrefix(p, n, t);
    }
  } counting{files};
  const std::string huge = dir.Write("huge.jpg", test::Fixture("rgb.jpg"));
  std::filesystem::resize_file(huge, kMaxPictureFileBytes + 1);  // sparse: costs no disk
  ASSERT_EQ(::mkfifo((dir.Path() + "pipe.bmp").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() + "zero.gif");
  for (const char* name : {"huge.jpg", "pipe.bmp", "zero.gif"}) {
    TPicture picture;
    EXPECT_THROW(LoadPicture(picture, dir.Path() + name, counting, 0, nullptr), PictureError) << name;
  }
  EXPECT_EQ(counting.reads, 0);
  TPicture picture;
  LoadPicture(picture, dir.Write("ok.jpg", test::Fixture("rgb.jpg")), counting, 0, nullptr);
  EXPECT_EQ(counting.reads, 1);  // a picture is read once
}

TEST_F(ShowFixture, ScaledJpegDecodeIsFittedFromItsOwnSize) {
  surface.SetBounds(0, 0, 20, 13);
  surface.ShowPicture(dir.Write("rgb.jpg", test::Fixture("rgb.jpg")));
  // 64 x 48 on 20 x 13: the height limits: 17 x 13 (64 * 13 / 48 = 17.3), from the 24 x 18
  // that the 3/8 decode gives. Centred, then padded like any first picture: not at all.
  ASSERT_TRUE(surface.Picture().HasGraphic());
  EXPECT_EQ(surface.Compose.FittedHeight, 13);
  EXPECT_EQ(surface.Picture().Graphic->Width(), 17);
}

}  // namespace
}  // namespace lumora
