#include "slideshow/Bitmap.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace lumora {

namespace {

// A large buffer carries its true size in front of it, since it may serve a smaller request.
constexpr size_t kLarge = size_t(1) << 20, kHeader = 64, kKeptBlocks = 8, kMostKept = size_t(512) << 20;

struct Kept {
  std::mutex lock;
  std::vector<std::pair<uint8_t*, size_t>> blocks;  // oldest first
  size_t bytes = 0;
  size_t cap = sizeof(void*) == 4 ? kMostKept / 2 : kMostKept;
  size_t live = 0;   // large blocks taken from the system, kept ones included
  size_t limit = 0;  // of live; 0: none
};

// Never destroyed: bitmaps held by other statics are freed after it would be.
Kept& KeptBlocks() {
  static Kept* kept = new Kept;
  return *kept;
}

uint8_t* NewBlock(size_t size) {
  Kept& kept = KeptBlocks();
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    if (kept.limit && size + kHeader > kept.limit - std::min(kept.limit, kept.live)) throw std::bad_alloc();
    kept.live += size + kHeader;
  }
  try {
    return static_cast<uint8_t*>(::operator new(size + kHeader, std::align_val_t(kHeader)));
  } catch (...) {
    std::lock_guard<std::mutex> hold(kept.lock);
    kept.live -= size + kHeader;
    throw;
  }
}

void DeleteBlock(uint8_t* block, size_t size) {
  ::operator delete(block, std::align_val_t(kHeader));
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.live -= size + kHeader;
}

}  // namespace

void* AllocatePixels(size_t bytes) {
  if (bytes < kLarge) return ::operator new(bytes);
  {
    // The smallest kept block that holds it, if not twice as large; of equals the one freed
    // last, whose pages are the likeliest still in the caches.
    Kept& kept = KeptBlocks();
    std::lock_guard<std::mutex> hold(kept.lock);
    size_t best = kept.blocks.size();
    for (size_t i = kept.blocks.size(); i-- > 0;) {
      const size_t size = kept.blocks[i].second;
      if (size >= bytes && size / 2 <= bytes && (best == kept.blocks.size() || size < kept.blocks[best].second))
        best = i;
    }
    if (best < kept.blocks.size()) {
      uint8_t* block = kept.blocks[best].first;
      kept.bytes -= kept.blocks[best].second;
      kept.blocks.erase(kept.blocks.begin() + static_cast<std::ptrdiff_t>(best));
      return block + kHeader;
    }
  }
  // Whole megabytes, so that pictures of nearby sizes can take each other's blocks.
  if (bytes > SIZE_MAX - kLarge - kHeader) throw std::bad_alloc();
  const size_t size = (bytes + kLarge - 1) & ~(kLarge - 1);
  uint8_t* block = nullptr;
  try {
    block = NewBlock(size);
  } catch (const std::bad_alloc&) {
    // The kept blocks may be what stands in the way.
    ReleaseKeptPixels();
    block = NewBlock(size);
  }
  *reinterpret_cast<size_t*>(block) = size;
  return block + kHeader;
}

void ReleaseKeptPixels() {
  Kept& kept = KeptBlocks();
  std::vector<std::pair<uint8_t*, size_t>> blocks;
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    blocks.swap(kept.blocks);
    kept.bytes = 0;
  }
  for (auto& [block, size] : blocks) DeleteBlock(block, size);
}

size_t KeptPixelBytes() {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> hold(kept.lock);
  return kept.bytes;
}

void SetPixelAddressSpace(uint64_t bytes) {
  Kept& kept = KeptBlocks();
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    kept.cap = static_cast<size_t>(std::min<uint64_t>(kMostKept, bytes / 8));
  }
  ReleaseKeptPixels();
}

void SetPixelMemoryLimit(size_t bytes) {
  Kept& kept = KeptBlocks();
  std::lock_guard<std::mutex> hold(kept.lock);
  kept.limit = bytes;
}

void FreePixels(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < kLarge) {
    ::operator delete(p);
    return;
  }
  uint8_t* block = static_cast<uint8_t*>(p) - kHeader;
  const size_t size = *reinterpret_cast<size_t*>(block);
  Kept& kept = KeptBlocks();
  std::vector<std::pair<uint8_t*, size_t>> drop;
  {
    std::lock_guard<std::mutex> hold(kept.lock);
    kept.blocks.emplace_back(block, size);
    kept.bytes += size;
    while (!kept.blocks.empty() && (kept.blocks.size() > kKeptBlocks || kept.bytes > kept.cap)) {
      drop.push_back(kept.blocks.front());
      kept.bytes -= kept.blocks.front().second;
      kept.blocks.erase(kept.blocks.begin());
    }
  }
  for (auto& [d, dropSize] : drop) DeleteBlock(d, dropSize);
}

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

void PrepareKeptPixels(size_t count, size_t bytes) {
  std::vector<void*> blocks;
  try {
    for (size_t i = 0; i < count; ++i) {
      blocks.push_back(AllocatePixels(bytes));
      std::memset(blocks.back(), 0, bytes);
    }
  } catch (const std::bad_alloc&) {
    // As many as there is room for.
  }
  for (void* p : blocks) FreePixels(p, bytes);
}

void Bitmap::Reshape(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const size_t stride = StrideFor(width), bytes = stride * static_cast<size_t>(height) + 4;
  if (bytes > pixels_.capacity()) {
    pixels_ = {};
    pixels_.reserve(bytes);
  }
  pixels_.resize(bytes);
  width_ = width;
  height_ = height;
  stride_ = stride;
}

void Bitmap::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const size_t stride = StrideFor(width);
  // Four spare bytes at the end let pixel copies move 4 bytes at a time up to the last pixel.
  const size_t bytes = stride * static_cast<size_t>(height) + 4;
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  if (bytes > pixels_.capacity()) {
    std::vector<uint8_t, PixelAllocator<uint8_t>> pixels(bytes);
    for (int y = 0; y < keepH; ++y) CopyPixels(pixels.data() + static_cast<size_t>(y) * stride, Row(y), keepW);
    pixels_.swap(pixels);
  } else {
    // In the memory it has (the show's frames change size with every picture): narrower rows
    // move from the top down, wider ones from the bottom up, so none is overwritten unmoved.
    if (bytes > pixels_.size()) pixels_.resize(bytes);
    uint8_t* base = pixels_.data();
    auto move = [&](int y) {
      std::memmove(base + static_cast<size_t>(y) * stride, base + static_cast<size_t>(y) * stride_,
                   3 * static_cast<size_t>(keepW));
    };
    if (stride <= stride_) {
      for (int y = 0; y < keepH; ++y) move(y);
    } else {
      for (int y = keepH - 1; y >= 0; --y) move(y);
    }
  }
  uint8_t* base = pixels_.data();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = base + static_cast<size_t>(y) * stride;
    if (y < keepH) FillRow(row + 3 * keepW, width - keepW, fill);
    else FillRow(row, width, fill);
    std::memset(row + 3 * static_cast<size_t>(width), 0, stride - 3 * static_cast<size_t>(width));
  }
  std::memset(base + bytes - 4, 0, 4);
  pixels_.resize(bytes);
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
