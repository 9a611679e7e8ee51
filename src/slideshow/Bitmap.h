// The one bitmap type of the core: 24 bits a pixel (blue, green, red), rows top-down and
// padded to 4 bytes, so that a Windows host can hand it to the screen without a copy.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumora {

using TColor = int32_t;  // 0x00BBGGRR

// Pixel memory. Buffers of a megabyte or more are kept when freed and given to the next
// bitmap that fits them: a show makes screen-sized bitmaps at every turn, and fresh pages are
// slow to come by (under Wine about 2 ms a megabyte, on the thread that shows the frames).
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes);
// Gives the kept buffers back to the system.
void ReleaseKeptPixels();
size_t KeptPixelBytes();
// Makes count blocks of the given size, touches their pages and keeps them for the bitmaps to
// come: a show's first transition finds its frames' memory ready.
void PrepareKeptPixels(size_t count, size_t bytes);
// Kept buffers take at most an eighth of the process's address space (and never more than
// 512 MB): a 32-bit saver must still find room for the next large picture.
void SetPixelAddressSpace(uint64_t bytes);
// Large pixel blocks beyond this many bytes in all (kept ones included) fail as the system's
// allocation would; 0 lifts the limit. For tests of a tight address space.
void SetPixelMemoryLimit(size_t bytes);

template <typename T>
struct PixelAllocator {
  using value_type = T;
  PixelAllocator() = default;
  template <typename U>
  PixelAllocator(const PixelAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
  void deallocate(T* p, size_t n) { FreePixels(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const PixelAllocator<U>&) const { return true; }
};

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, TColor fill = 0) { Resize(width, height, fill); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  size_t Stride() const { return stride_; }

  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * stride_; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * stride_; }
  uint8_t* Data() { return pixels_.data(); }
  const uint8_t* Data() const { return pixels_.data(); }

  // Keeps what fits of the old content; any area the resize adds takes the fill colour.
  void Resize(int width, int height, TColor fill = 0);
  // The same without keeping anything: the pixels are left as they are in memory.
  void Reshape(int width, int height);
  void Fill(TColor colour);
  void FillRect(int left, int top, int right, int bottom, TColor colour);  // clipped

  // The pixel at (x, y) as a colour value 0x00BBGGRR.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor colour);

  bool SameContent(const Bitmap& other) const;
  // All pixels of a bitmap of the same size.
  void CopyPixelsFrom(const Bitmap& src) {
    if (!pixels_.empty()) std::memcpy(pixels_.data(), src.pixels_.data(), stride_ * static_cast<size_t>(height_));
  }

  static size_t StrideFor(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t(3); }

 private:
  int width_ = 0, height_ = 0;
  size_t stride_ = 0;
  std::vector<uint8_t, PixelAllocator<uint8_t>> pixels_;
};

// Copies one row segment of pixels.
// Short runs (a lattice's bands are a few pixels wide) are copied by two overlapping moves of
// a fixed size instead of a call; dst and src never overlap.
inline void CopyPixels(uint8_t* dst, const uint8_t* src, int count) {
  const size_t n = static_cast<size_t>(count) * 3;
  if (n > 32) {
    std::memcpy(dst, src, n);
  } else if (n >= 16) {
    std::memcpy(dst, src, 16);
    std::memcpy(dst + n - 16, src + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(dst, src, 8);
    std::memcpy(dst + n - 8, src + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(dst, src, 4);
    std::memcpy(dst + n - 4, src + n - 4, 4);
  } else if (n == 3) {
    std::memcpy(dst, src, 2);
    dst[2] = src[2];
  }
}

}  // namespace lumora
