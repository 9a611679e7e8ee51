// What pictures say of themselves, on any bytes: the first byte chooses an EXIF block (read,
// then the orientation applied to a small picture) or a colour profile (a conversion made
// from it and run over a row of every layout).
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/PictureMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    const lumora::ExifFacts facts = lumora::ReadExif(bytes);
    lumora::Bitmap picture(5, 3, 0x010203);
    lumora::Orient(picture, facts.Orientation);
    return facts.Description.size() > size ? 1 : 0;
  }
  for (auto layout : {lumora::ColourConversion::Layout::BGR, lumora::ColourConversion::Layout::RGBA}) {
    if (auto conversion = lumora::ColourConversion::FromProfile(bytes, layout)) {
      uint8_t row[4 * 64];
      for (size_t i = 0; i < sizeof row; ++i) row[i] = static_cast<uint8_t>(i * 7);
      conversion->ConvertRow(row, 64);
    }
  }
  return 0;
}
