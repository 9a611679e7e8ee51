// The PNG decoder on any bytes, then the orientation its EXIF block asks for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumora::Bitmap out;
  std::string error;
  lumora::PictureMetadata meta;
  if (lumora::DecodePng(std::string_view(reinterpret_cast<const char*>(data), size), 0x123456, out, error, &meta))
    lumora::Orient(out, lumora::ReadExif(meta.Exif).Orientation);
  return 0;
}
