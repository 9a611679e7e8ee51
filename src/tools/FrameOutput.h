// Where the tool's renderings go: an animated GIF, or a folder of numbered 24-bit BMP frames.
// Frames are written as they come, so memory stays at a few frames whatever the length; the
// output is opened before any work, so that a path that cannot be written fails at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "slideshow/Bitmap.h"

namespace lumora {

class FrameOutput {
 public:
  virtual ~FrameOutput() = default;
  virtual bool Add(const Bitmap& frame) = 0;
  // The frame added last, once more.
  virtual bool Repeat() = 0;
  virtual bool Finish() = 0;
};

// OUT ending in ".gif": one animation, each frame shown frameMs (a frame that repeats the one
// before only lengthens it). Otherwise the folder OUT, made if needed, gets frame-00000.bmp,
// frame-00001.bmp, ...: a folder that holds other files is refused, and frames of an earlier
// run are removed first. On failure, error says why.
std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& out, int width, int height, int frameMs,
                                             bool dither, std::string& error);

// True when out names an animated GIF.
bool IsGifPath(const std::string& out);

}  // namespace lumora
