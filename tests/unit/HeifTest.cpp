// HEIC and AVIF through the picture loader, against the small files of fixtures/heif (made by
// fixtures/heif/make.sh): upright, the right colours, transparency, damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MemoryFileSystem.h"
#include "Fixtures.h"
#include "pictures/HeifDecoder.h"
#include "pictures/PictureLoader.h"
#include "pictures/Resample.h"

namespace lumora {
namespace {

constexpr TColor kBack = 0x405060;  // the show's colour under transparent pixels
constexpr TColor kRed = 0x0000FF, kLime = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

void ExpectNear(TColor got, TColor want, int tolerance, const std::string& what) {
  for (int shift : {0, 8, 16})
    EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance) << what << " channel " << shift;
}

// Half of a colour over the show's.
TColor Half(TColor c) {
  TColor out = 0;
  for (int shift : {0, 8, 16}) out |= ((((c >> shift) & 0xFF) + ((kBack >> shift) & 0xFF) + 1) / 2) << shift;
  return out;
}

LoadedSize Load(const std::string& name, TPicture& picture) {
  test::MemoryFileSystem files;
  files.AddFile("C:\\p\\" + name, test::Fixture("heif/" + name));
  return LoadPicture(picture, "C:\\p\\" + name, files, kBack, nullptr);
}

TEST(Heif, PicturesShowUprightWithTheirColours) {
  struct Case {
    const char* Name;
    int W, H;
    TColor TopLeft, TopRight, BottomLeft, BottomRight;
  };
  const Case cases[] = {
      {"quad.heic", 64, 48, kRed, kLime, kBlue, kWhite},
      {"quad.avif", 64, 48, kRed, kLime, kBlue, kWhite},
      {"quad-10bit.heic", 64, 48, kRed, kLime, kBlue, kWhite},
      {"quad-10bit.avif", 64, 48, kRed, kLime, kBlue, kWhite},
      {"quad-grid.avif", 128, 128, kRed, kLime, kBlue, kWhite},  // each quarter a tile
      {"quad-grid.heic", 120, 96, kRed, kLime, kBlue, kWhite},   // 2x2 tiles of 64x64, cropped
      {"sequence.avifs", 64, 48, kRed, kLime, kBlue, kWhite},    // the first picture
      // The file's own rotation and mirror are applied...
      {"quad-rot90.heic", 48, 64, kLime, kWhite, kRed, kBlue},
      {"quad-rot180.avif", 64, 48, kWhite, kBlue, kLime, kRed},
      {"quad-mirror.avif", 64, 48, kLime, kRed, kWhite, kBlue},
      {"quad-rot90-first.avif", 48, 64, kLime, kWhite, kRed, kBlue},  // the turn listed before the size
      // ...and an EXIF orientation never on top of them: this one says 6, and shows as stored.
      {"quad-exif6.heic", 64, 48, kRed, kLime, kBlue, kWhite},
      {"quad-alpha.heic", 64, 48, Half(kRed), Half(kLime), Half(kBlue), Half(kWhite)},
      {"quad-alpha.avif", 64, 48, Half(kRed), Half(kLime), Half(kBlue), Half(kWhite)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TPicture picture;
    const LoadedSize size = Load(c.Name, picture);
    ASSERT_TRUE(picture.Graphic);
    const Bitmap& b = *picture.Graphic;
    ASSERT_EQ(b.Width(), c.W);
    ASSERT_EQ(b.Height(), c.H);
    EXPECT_EQ(size.Width, c.W);
    EXPECT_EQ(size.Height, c.H);
    ExpectNear(b.Pixel(c.W / 4, c.H / 4), c.TopLeft, 12, "top left");
    ExpectNear(b.Pixel(3 * c.W / 4, c.H / 4), c.TopRight, 12, "top right");
    ExpectNear(b.Pixel(c.W / 4, 3 * c.H / 4), c.BottomLeft, 12, "bottom left");
    ExpectNear(b.Pixel(3 * c.W / 4, 3 * c.H / 4), c.BottomRight, 12, "bottom right");
  }
  TPicture described;
  EXPECT_EQ(Load("quad-exif6.heic", described).Description, "Harbour at dusk");
}

// (200, 60, 40) stored as sRGB, as Display P3 (by its colour primaries and transfer) and with an
// embedded wide-gamut profile, which the same pixels in a JPEG must show alike.
TEST(Heif, ColourSpacesBecomeSrgb) {
  TPicture srgb, p3, icc;
  Load("swatch-srgb.avif", srgb);
  Load("swatch-p3.avif", p3);
  Load("swatch-icc.avif", icc);
  ExpectNear(srgb.Graphic->Pixel(8, 8), 40 << 16 | 60 << 8 | 200, 1, "sRGB");
  // Display P3 to sRGB, in linear light, by the published matrix.
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const auto encoded = [](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return int(std::lround(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
  };
  const double r = linear(200 / 255.0), g = linear(60 / 255.0), b = linear(40 / 255.0);
  const int wantR = encoded(1.2249 * r - 0.2247 * g), wantG = encoded(-0.0420 * r + 1.0419 * g),
            wantB = encoded(-0.0197 * r - 0.0786 * g + 1.0979 * b);
  ExpectNear(p3.Graphic->Pixel(8, 8), TColor(wantB) << 16 | TColor(wantG) << 8 | TColor(wantR), 3, "Display P3");
  const TColor iccColour = icc.Graphic->Pixel(8, 8);
  EXPECT_GT(std::abs(int(iccColour & 0xFF) - 200) + std::abs(int((iccColour >> 8) & 0xFF) - 60), 8)
      << "the embedded profile was not applied";
}

// Shown on a small surface, a picture is shrunk as it is taken from the library, to the size
// it is fitted to (its own turns counted), and looks as the whole picture resampled would.
TEST(Heif, FittedWhileDecodedAsResampleWouldFitIt) {
  struct Case {
    const char* Name;
    int SurfaceW, SurfaceH, W, H;
  };
  for (const Case& c : {Case{"quad-grid.avif", 32, 32, 32, 32}, Case{"quad-grid.heic", 60, 60, 60, 48}, Case{"quad-alpha.heic", 32, 32, 32, 24},
                        Case{"quad-rot90.heic", 24, 24, 18, 24}, Case{"quad-exif6.heic", 32, 16, 21, 16},
                        Case{"swatch-icc.avif", 8, 8, 8, 8}}) {
    SCOPED_TRACE(c.Name);
    test::MemoryFileSystem files;
    files.AddFile(std::string("C:\\p\\") + c.Name, test::Fixture(std::string("heif/") + c.Name));
    Composition fit;
    fit.FitPictures = true;
    TPicture whole, fitted;
    LoadPicture(whole, std::string("C:\\p\\") + c.Name, files, kBack, nullptr);
    const LoadedSize size =
        LoadPicture(fitted, std::string("C:\\p\\") + c.Name, files, kBack, nullptr, &fit, c.SurfaceW, c.SurfaceH);
    EXPECT_EQ(size.Width, whole.Graphic->Width());
    EXPECT_EQ(size.Height, whole.Graphic->Height());
    ASSERT_EQ(fitted.Graphic->Width(), c.W);
    ASSERT_EQ(fitted.Graphic->Height(), c.H);
    const Bitmap want = Resample(*whole.Graphic, c.W, c.H);
    for (int y = 0; y < c.H; ++y)
      for (int x = 0; x < c.W; ++x) ExpectNear(fitted.Graphic->Pixel(x, y), want.Pixel(x, y), 2, "pixel");
  }
}

// The top-level boxes of a file but one kind.
std::string WithoutBox(const std::string& file, const char* kind) {
  std::string out;
  for (size_t at = 0; at + 8 <= file.size();) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data() + at);
    const size_t size = size_t(b[0]) << 24 | size_t(b[1]) << 16 | size_t(b[2]) << 8 | b[3];
    if (size < 8 || at + size > file.size()) break;
    if (file.compare(at + 4, 4, kind) != 0) out += file.substr(at, size);
    at += size;
  }
  return out;
}

TEST(Heif, DamagedAndMislabelledFilesAreRefusedWithAReason) {
  test::MemoryFileSystem files;
  files.AddFile("C:\\cut.heic", test::Fixture("heif/quad-cut.heic"));
  files.AddFile("C:\\text.avif", "just some text, not a picture at all");
  files.AddFile("C:\\empty.heif", "");
  // 2x2 tiles of 64x64 claiming a 12000x12000 grid (685 bytes: 850 MB and seconds to make),
  // and a grid wider than any picture.
  files.AddFile("C:\\bomb.heic", test::Fixture("heif/grid-bomb.heic"));
  files.AddFile("C:\\wide.heic", test::Fixture("heif/grid-wide.heic"));
  files.AddFile("C:\\track.avifs", WithoutBox(test::Fixture("heif/sequence.avifs"), "meta"));
  for (const auto& [name, reason] :
       {std::pair{"C:\\cut.heic", "damaged HEIF file"}, {"C:\\text.avif", "not a HEIF file"},
        {"C:\\empty.heif", "empty"}, {"C:\\bomb.heic", "12000 x 12000 pixels in a file of 1 KB: far more than"},
        {"C:\\wide.heic", "the picture is too large"},
        {"C:\\track.avifs", "a picture sequence without a still picture"}}) {
    TPicture picture;
    try {
      LoadPicture(picture, name, files, kBack, nullptr);
      ADD_FAILURE() << name << " loaded";
    } catch (const PictureError& e) {
      EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(PictureProblem("C:\\cut.heic", files, nullptr), std::optional<std::string>("damaged HEIF file"));
}

}  // namespace
}  // namespace lumora
