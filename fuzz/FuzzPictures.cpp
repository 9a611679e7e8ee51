// The picture loaders on any bytes: the first byte chooses the file's kind (JPEG, GIF, BMP by
// its value modulo 3; from 0xF0 on PNG or WebP, so the older seeds keep their kinds); the rest
// is the file; then the composition of ShowPicture on a small surface, with fields
// taken from the second byte, and a caption of the file's last bytes in the platform's text
// (its size, up to far beyond any screen, from the second byte too).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/unit/MemoryFileSystem.h"
#include "pictures/PictureLoader.h"
#include "platform/Platform.h"
#include "show/Lumorascreen.h"
#include "tools/HeadlessHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kNames[] = {"C:\\p.jpg", "C:\\p.gif", "C:\\p.bmp", "C:\\p.png", "C:\\p.webp"};
  const char* name = data[0] >= 0xF0 ? kNames[3 + data[0] % 2] : kNames[data[0] % 3];
  const uint8_t fields = data[1];
  lumora::test::MemoryFileSystem files;
  files.AddFile(name, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  lumora::HeadlessHost host;
  lumora::TLumorascreen surface(host);
  surface.SetAlign(lumora::TAlign::alClient);
  surface.SetBounds(0, 0, 64, 48);
  static const std::unique_ptr<lumora::TextRenderer> text = lumora::MakeTextRenderer();
  surface.SetPictureServices(&files, text.get(), nullptr);
  static const int32_t kSizes[4] = {8, 40, 700, 30000};
  surface.Compose.CaptionFont.Name = "DejaVu Sans";
  surface.Compose.CaptionFont.Size = kSizes[fields >> 6];
  surface.Compose.CaptionPosition = fields & 16 ? 5 : 3;
  surface.Compose.CaptionX = data[0] - 128;
  surface.Compose.CaptionY = -static_cast<int32_t>(fields) * 16;
  surface.Compose.CaptionText.assign(reinterpret_cast<const char*>(data + size - std::min<size_t>(size - 2, 12)),
                                     std::min<size_t>(size - 2, 12));
  surface.Compose.FitPictures = fields & 1;
  surface.Compose.FitAlways = fields & 2;
  surface.Compose.RandomPosition = fields & 4;
  surface.Compose.PadToClient = fields & 8;
  surface.Compose.BackImageMode = (fields >> 4) & 3;
  if (surface.Compose.BackImageMode) surface.Compose.BackImage = std::make_shared<const lumora::Bitmap>(7, 5, 0x123456);
  surface.ShowPicture(name);
  surface.ShowPicture(name);  // a second time, over the first as the previous picture
  return 0;
}
