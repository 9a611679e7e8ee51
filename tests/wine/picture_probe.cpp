// The Windows-only picture kinds and caption text, checked on Windows (Wine): an enhanced
// metafile and an icon made here load through Win32Pictures at their own size and colours;
// a TIFF, which only the system's imaging decoders read, is shown upright in sRGB and its
// extension taken by folders; GdiText measures and draws a caption in its colour, without a box.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <fstream>
#include <string>

#include "pictures/PictureLoader.h"
#include "platform/Platform.h"
#include "platform/win32/GdiText.h"
#include "platform/win32/Win32Pictures.h"
#include "settings/MediaLists.h"

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

void WriteMetafile(const std::string& path) {
  // 40 x 20 pixels at 96 dots an inch, in hundredths of a millimetre.
  RECT frame{0, 0, MulDiv(40, 2540, 96), MulDiv(20, 2540, 96)};
  HDC dc = CreateEnhMetaFileA(nullptr, path.c_str(), &frame, nullptr);
  RECT red{0, 0, 40, 20};
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &red, brush);
  DeleteObject(brush);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

void WriteIcon(const std::string& path) {
  std::string s;
  auto put16 = [&](int v) { s += char(v & 0xFF), s += char((v >> 8) & 0xFF); };
  auto put32 = [&](int v) { put16(v & 0xFFFF), put16((v >> 16) & 0xFFFF); };
  const int pixels = 16 * 16 * 4, mask = 16 * 4, size = 40 + pixels + mask;
  put16(0), put16(1), put16(1);                             // icon directory, one image
  s += char(16), s += char(16), s += char(0), s += char(0);  // 16 x 16
  put16(1), put16(32), put32(size), put32(22);
  put32(40), put32(16), put32(32), put16(1), put16(32), put32(0), put32(pixels), put32(0), put32(0), put32(0), put32(0);
  for (int i = 0; i < 16 * 16; ++i) s += char(0xFF), s += char(0), s += char(0), s += char(0xFF);  // opaque blue
  s.append(static_cast<size_t>(mask), '\0');
  std::ofstream(path, std::ios::binary) << s;
}

bool Near(lumora::TColor a, lumora::TColor b, int by) {
  for (int shift : {0, 8, 16})
    if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > by) return false;
  return true;
}

// Loaded as a show loads it: through the system's decoders, turned and converted after.
std::optional<lumora::Bitmap> Shown(const std::string& path, lumora::PlatformPictures& platform) {
  auto files = lumora::MakeFileSystem();
  lumora::TPicture picture;
  try {
    lumora::LoadPicture(picture, path, *files, 0, &platform);
  } catch (const lumora::PictureError& e) {
    std::printf("  %s\n", e.what());
    return std::nullopt;
  }
  return picture.Graphic;
}

void CheckImagingKinds(const std::string& fixtures) {
  auto platform = lumora::MakePlatformPictures();
  const int avif = lumora::FolderPictureRank("x.avif");
  Check(lumora::FolderPictureRank("scan.TIF") > avif && lumora::FolderPictureRank("scan.tiff") > avif,
        "folders take the TIFF the system decodes, after the kinds decoded in the saver");
  Check(lumora::FolderPictureRank("notes.txt") < 0, "folders still leave other files out");

  const std::optional<lumora::Bitmap> quad = Shown(fixtures + "\\tiff\\quad-exif6.tif", *platform);
  Check(quad && quad->Width() == 48 && quad->Height() == 64, "a TIFF with orientation 6 is shown on its side");
  // Stored: red, lime over blue, white; turned a quarter clockwise: blue, red over white, lime.
  Check(quad && quad->Pixel(12, 16) == 0xFF0000 && quad->Pixel(36, 16) == 0x0000FF &&
            quad->Pixel(12, 48) == 0xFFFFFF && quad->Pixel(36, 48) == 0x00FF00,
        "the TIFF is turned upright");

  const std::optional<lumora::Bitmap> tiff = Shown(fixtures + "\\tiff\\swatch-icc.tif", *platform);
  const std::optional<lumora::Bitmap> avifSwatch = Shown(fixtures + "\\heif\\swatch-icc.avif", *platform);
  Check(tiff && avifSwatch && Near(tiff->Pixel(8, 8), avifSwatch->Pixel(8, 8), 3) &&
            !Near(tiff->Pixel(8, 8), 0x283CC8, 8),
        "the TIFF's colour profile is applied as the AVIF's");
  Check(!Shown(fixtures + "\\tiff\\quad-cut.tif", *platform), "a TIFF cut short is refused");
  lumora::Bitmap out;
  lumora::PictureMetadata meta;
  std::string error;
  Check(!platform->Load(fixtures + "\\tiff\\quad-cut.tif", ".TIF", 0, out, meta, error) &&
            error.find("damaged") != std::string::npos,
        "with a reason that says so");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  lumora::Win32Pictures pictures;
  lumora::Bitmap out;
  lumora::PictureMetadata meta;
  std::string error;

  WriteMetafile(folder + "\\red.emf");
  const bool emf = pictures.Load(folder + "\\red.emf", ".EMF", 0x00FF00, out, meta, error);
  Check(emf && out.Width() >= 40 && out.Width() <= 42 && out.Height() >= 20 && out.Height() <= 22,
        "metafile loads at its own size");
  Check(emf && out.Pixel(10, 10) == 0x0000FF, "metafile draws its red");

  WriteIcon(folder + "\\blue.ico");
  const bool ico = pictures.Load(folder + "\\blue.ico", ".ICO", 0x00FF00, out, meta, error);
  Check(ico && out.Width() == 16 && out.Height() == 16, "icon loads at its own size");
  Check(ico && out.Pixel(8, 8) == 0xFF0000, "icon draws its blue");
  Check(!pictures.Load(folder + "\\red.emf", ".XYZ", 0, out, meta, error) && error.empty(), "unknown kinds are refused");

  lumora::GdiText text;
  lumora::TFont font;
  font.Name = "Arial";
  font.Size = 14;
  font.Colour = 0x00FFFF;  // yellow
  int32_t w = 0, h = 0;
  text.Measure(font, "Hello there", w, h);
  Check(w > 40 && h > 10, "caption is measured");
  lumora::Bitmap canvas(200, 60, 0x400000);
  text.Draw(canvas, 20, 10, font, "Hello there");
  int inked = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      if (canvas.Pixel(x, y) == 0x400000) continue;
      ++inked;
      if (x < 20 || x >= 20 + w + h || y < 10 || y >= 10 + h) ++outside;
    }
  Check(inked > 50, "caption is drawn");
  Check(outside == 0, "caption stays in its box and has no background");
  Check(canvas.Pixel(5, 5) == 0x400000, "around the caption the picture is untouched");

  // Captions hold any character: a UTF-8 one outside the code page is drawn as itself, not
  // as the code page's "?"; a code-page caption and its UTF-8 form draw alike.
  auto drawn = [&](const std::string& caption) {
    lumora::Bitmap b(120, 40, 0);
    text.Draw(b, 4, 4, font, caption);
    return b;
  };
  Check(!drawn("\xCE\xA9 \xCE\xBB").SameContent(drawn("? ?")), "a caption outside the code page is drawn as itself");
  Check(!drawn("Caf\xE9").SameContent(drawn("Caf?")), "a code-page caption is drawn in the code page");
  // A picture's own description comes in UTF-8: in the code page's form where it can be.
  Check(text.MetadataText("Caf\xC3\xA9") == "Caf\xE9", "UTF-8 metadata the code page holds becomes its form");
  Check(text.MetadataText("\xCE\xA9") == "\xCE\xA9", "UTF-8 metadata the code page lacks stays UTF-8");
  Check(text.MetadataText("Caf\xE9") == "Caf\xE9", "metadata that is not UTF-8 is kept");
  if (argc >= 3) CheckImagingKinds(argv[2]);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
