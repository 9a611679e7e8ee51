/*
 * Builds the text a line per library: the JPEG and GIF versions come from the headers compiled
 * against, the other numbers here from calls into the libraries.
 */
#include "pictures/Libraries.h"

#include <cstdio>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <spng.h>
#include <webp/decode.h>

#include "pictures/ClipDecoder.h"

#define LUMORA_TEXT(x) #x
// The extra step expands the argument first; # alone would give the macro's name, not its value.
#define LUMORA_TEXT_OF(x) LUMORA_TEXT(x)

namespace lumora {

std::string PictureLibraries() {
  std::string lines;
  const auto line = [&](const std::string& text) { lines += text + "\n"; };
  line("libjpeg-turbo " LUMORA_TEXT_OF(LIBJPEG_TURBO_VERSION));
  line("giflib " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." +
       std::to_string(GIFLIB_RELEASE));
  line(std::string("libspng ") + spng_version_string());
  const int webp = WebPGetDecoderVersion();
  // A byte for each part: 0x010302 reads 1.3.2.
  line("libwebp " + std::to_string(webp >> 16) + "." + std::to_string((webp >> 8) & 0xFF) + "." +
       std::to_string(webp & 0xFF));
  const int cms = cmsGetEncodedCMMversion();
  // 2160 gives 2 and 216 % 100 = 16, so 2.16; the last digit is dropped.
  line("Little CMS " + std::to_string(cms / 1000) + "." + std::to_string(cms / 10 % 100));
  line("libexif");
  // The decoders libheif has (built in on Windows), as they name themselves.
  heif_init(nullptr);
  std::string heif = std::string("libheif ") + heif_get_version();
  const heif_decoder_descriptor* decoders[8] = {};
  // Undefined asks for decoders of every format, at most the eight the array holds.
  const int n = heif_get_decoder_descriptors(heif_compression_undefined, decoders, 8);
  for (int i = 0; i < n; ++i) heif += std::string(i ? ", " : " with ") + heif_decoder_descriptor_get_name(decoders[i]);
  line(heif);
  return lines + ClipLibraries();
}

}  // namespace lumora
