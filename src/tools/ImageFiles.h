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
// (3 bits red, 3 green, 2 blue), written frame by frame as they come.
class AnimatedGifWriter {
 public:
  AnimatedGifWriter(std::string& out, int width, int height);
  void Add(const Bitmap& frame, int delayMs, bool dither = false);
  void Finish();

 private:
  std::string& out_;
  int width_, height_;
};

std::string WriteAnimatedGif(const std::vector<Bitmap>& frames, int delayMs);

}  // namespace lumora
