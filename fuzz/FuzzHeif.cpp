// The HEIF decoder (HEIC and AVIF) on any bytes, with its profile made into a conversion as the
// loader would; then the EXIF block read for captions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/HeifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumora::Bitmap out;
  std::string error;
  lumora::PictureMetadata meta;
  if (lumora::DecodeHeif(std::string_view(reinterpret_cast<const char*>(data), size), 0x123456, out, error, &meta)) {
    if (!meta.Icc.empty() && !meta.IccApplied)
      if (auto c = lumora::ColourConversion::FromProfile(meta.Icc, lumora::ColourConversion::Layout::BGR)) c->Convert(out);
    lumora::ReadExif(meta.Exif);
  }
  return 0;
}
