// The clip decoder on any bytes, as the show would play them: its frames, small, to the end or
// to the failure it says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/ClipDecoder.h"
#include "pictures/PictureLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    lumora::ClipDecoder clip(
        std::make_unique<lumora::BytesReader>(std::string(reinterpret_cast<const char*>(data), size)), "fuzz.mp4");
    lumora::Bitmap frame;
    double seconds = 0;
    for (int n = 0; n < 64 && clip.NextFrame(32, 24, frame, seconds); ++n) {
    }
  } catch (const lumora::PictureError&) {
  }
  return 0;
}
