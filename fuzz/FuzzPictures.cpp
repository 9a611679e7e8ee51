// The picture loaders on any bytes: the first byte chooses the file's kind (JPEG, GIF, BMP),
// the rest is the file; then the composition of ShowPicture on a small surface, with fields
// taken from the second byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/unit/MemoryFileSystem.h"
#include "pictures/PictureLoader.h"
#include "slideshow/Lumorascreen.h"
#include "tools/HeadlessHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const char* const kNames[] = {"C:\\p.jpg", "C:\\p.gif", "C:\\p.bmp"};
  const char* name = kNames[data[0] % 3];
  const uint8_t fields = data[1];
  lumora::test::MemoryFileSystem files;
  files.AddFile(name, std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  lumora::HeadlessHost host;
  lumora::TLumorascreen surface(host);
  surface.SetAlign(lumora::TAlign::alClient);
  surface.SetBounds(0, 0, 64, 48);
  surface.SetPictureServices(&files, nullptr, nullptr);
  surface.Compose.FitPictures = fields & 1;
  surface.Compose.FitAlways = fields & 2;
  surface.Compose.RandomPosition = fields & 4;
  surface.Compose.PadToClient = fields & 8;
  surface.Compose.BackImageMode = (fields >> 4) & 3;
  if (surface.Compose.BackImageMode) surface.Compose.BackImage = lumora::Bitmap(7, 5, 0x123456);
  surface.ShowPicture(name);
  surface.ShowPicture(name);  // a second time, over the first as the previous picture
  return 0;
}
