// Video clips (MP4, MOV, WebM, Matroska) through FFmpeg's libraries: what a clip is, and its
// frames one at a time at the size they are shown, never the whole clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "slideshow/Bitmap.h"
#include "system/FileSystem.h"

namespace lumora {

struct ClipInfo {
  double Seconds = 0;         // 0 where the container does not say
  int32_t Width = 0;          // as shown: a clip turned a quarter has its sides swapped
  int32_t Height = 0;
  int32_t Rotation = 0;       // clockwise degrees to show it upright: 0, 90, 180 or 270
  std::string Codec;          // "h264", "hevc", "vp9", "av1", ...
  std::string SoundCodec;     // empty: no sound
};

class ClipDecoder {
 public:
  // Opens the clip; throws PictureError with the reason where it is not a clip this build
  // shows (no video, a codec it lacks, sides beyond what pictures may have).
  ClipDecoder(std::unique_ptr<FileReader> file, const std::string& name);
  ~ClipDecoder();
  ClipDecoder(const ClipDecoder&) = delete;
  ClipDecoder& operator=(const ClipDecoder&) = delete;

  const ClipInfo& Info() const;
  // The next frame, upright and scaled to width x height, and its time in seconds from the
  // clip's start; false after the last. Throws PictureError where the clip fails part-way.
  bool NextFrame(int32_t width, int32_t height, Bitmap& into, double& seconds);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What a file holds as a clip, or why it cannot be shown (a PictureError's text).
ClipInfo ProbeClip(FileSystem& files, const std::string& path);

// "FFmpeg 5.1.9 (libavformat 59.27.100, libavcodec 59.37.100)", for --version.
std::string ClipLibraries();

}  // namespace lumora
