// The WebP decoder on any bytes: the last byte chooses whether (and how far) it scales while
// decoding; then the orientation its EXIF block asks for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/WebpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int divisor = data[size - 1] % 5;
  const auto wanted = [](void* context, int w, int h, int* mw, int* mh) {
    const int d = *static_cast<int*>(context);
    *mw = d ? w / d : -1, *mh = d ? h / d : -1;
  };
  lumora::Bitmap out;
  std::string error;
  lumora::PictureMetadata meta;
  if (lumora::DecodeWebp(std::string_view(reinterpret_cast<const char*>(data), size - 1), 0x123456, out, error, &meta,
                         nullptr, wanted, &divisor))
    lumora::Orient(out, lumora::ReadExif(meta.Exif).Orientation);
  return 0;
}
