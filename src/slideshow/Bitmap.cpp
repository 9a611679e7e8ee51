#include "slideshow/Bitmap.h"

#include <algorithm>

namespace lumora {

namespace {

void FillRow(uint8_t* row, int count, TColor c) {
  const uint8_t b = static_cast<uint8_t>(c >> 16), g = static_cast<uint8_t>(c >> 8), r = static_cast<uint8_t>(c);
  if (b == g && g == r) {
    std::memset(row, b, static_cast<size_t>(count) * 3);
    return;
  }
  if (count <= 0) return;
  row[0] = b;
  row[1] = g;
  row[2] = r;
  // Doubling copies of the pixels already written.
  const size_t total = static_cast<size_t>(count) * 3;
  for (size_t done = 3; done < total; done *= 2) std::memcpy(row + done, row, std::min(done, total - done));
}

}  // namespace

void Bitmap::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const size_t stride = StrideFor(width);
  // Four spare bytes at the end let pixel copies move 4 bytes at a time up to the last pixel.
  std::vector<uint8_t> pixels(stride * static_cast<size_t>(height) + 4);
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = pixels.data() + static_cast<size_t>(y) * stride;
    if (y < keepH) {
      CopyPixels(row, Row(y), keepW);
      FillRow(row + 3 * keepW, width - keepW, fill);
    } else {
      FillRow(row, width, fill);
    }
  }
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

void Bitmap::Fill(TColor colour) { FillRect(0, 0, width_, height_, colour); }

void Bitmap::FillRect(int left, int top, int right, int bottom, TColor colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  FillRow(Row(top) + 3 * left, right - left, colour);
  for (int y = top + 1; y < bottom; ++y) CopyPixels(Row(y) + 3 * left, Row(top) + 3 * left, right - left);
}

TColor Bitmap::Pixel(int x, int y) const {
  const uint8_t* p = Row(y) + 3 * x;
  return p[2] | (p[1] << 8) | (p[0] << 16);
}

void Bitmap::SetPixel(int x, int y, TColor c) {
  uint8_t* p = Row(y) + 3 * x;
  p[0] = static_cast<uint8_t>(c >> 16);
  p[1] = static_cast<uint8_t>(c >> 8);
  p[2] = static_cast<uint8_t>(c);
}

bool Bitmap::SameContent(const Bitmap& other) const {
  if (width_ != other.width_ || height_ != other.height_) return false;
  for (int y = 0; y < height_; ++y)
    if (std::memcmp(Row(y), other.Row(y), static_cast<size_t>(width_) * 3) != 0) return false;
  return true;
}

}  // namespace lumora
