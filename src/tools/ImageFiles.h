// The tool's picture files: 24-bit BMP in and out, and animated GIF out.
#pragma once

#include <string>
#include <vector>

#include "slideshow/Bitmap.h"

namespace lumora {

// A 24-bit uncompressed BMP (bottom-up or top-down); on failure error says why.
bool ReadBmp24(const std::string& bytes, Bitmap& out, std::string& error);
std::string WriteBmp24(const Bitmap& b);

// An endlessly looping animation of equally sized frames in a fixed 256-colour palette
// (3 bits red, 3 green, 2 blue), written frame by frame as they come: each after the first as
// the rectangle in which it differs from the frame before.
class AnimatedGifWriter {
 public:
  AnimatedGifWriter(std::string& out, int width, int height);
  // Writes frame to be shown delayMs. A frame alike to the one before is written as one pixel,
  // or with skipAlike not at all (false is returned).
  bool Add(const Bitmap& frame, int delayMs, bool dither = false, bool skipAlike = false);
  // Add in two steps, for an encoder on another thread: Prepare writes the frame's header and
  // gives its palette indices; EncodeIndices (on any thread) gives the image data that must
  // follow the header, frame after frame in their order.
  bool Prepare(const Bitmap& frame, int delayMs, bool dither, bool skipAlike, std::vector<uint8_t>& indices);
  static void EncodeIndices(const std::vector<uint8_t>& indices, std::string& out);
  // Where in out the delay of the frame written last lies, to be set again with SetDelay once
  // the time it shows is known.
  size_t LastDelayAt() const { return delayAt_; }
  static void SetDelay(std::string& out, size_t at, int delayMs);
  void Finish();

 private:
  std::string& out_;
  int width_, height_;
  Bitmap previous_;  // the frame as the animation shows it so far
  std::vector<uint8_t> indices_;  // the palette indices of the rectangle being written
  size_t delayAt_ = 0;
};

std::string WriteAnimatedGif(const std::vector<Bitmap>& frames, int delayMs);

}  // namespace lumora
