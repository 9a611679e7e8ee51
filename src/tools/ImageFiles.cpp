#include "tools/ImageFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "slideshow/Geometry.h"

namespace lumora {

namespace {

uint32_t U32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

bool ReadBmp24(const std::string& b, Bitmap& out, std::string& error) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return error = "not a BMP file", false;
  const uint32_t offset = U32(b, 10), headerSize = U32(b, 14);
  if (headerSize < 40) return error = "not a Windows BMP (old header)", false;
  const int32_t width = static_cast<int32_t>(U32(b, 18));
  const int32_t rawHeight = static_cast<int32_t>(U32(b, 22));
  if (U16(b, 28) != 24 || U32(b, 30) != 0) return error = "not a 24-bit uncompressed BMP", false;
  if (width <= 0 || rawHeight == 0 || width > 16384 || rawHeight > 16384 || rawHeight < -16384)
    return error = "unsupported size", false;
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;
  const size_t stride = Bitmap::StrideFor(width);
  if (offset > b.size() || b.size() - offset < stride * static_cast<size_t>(height))
    return error = "the file is shorter than its pixels", false;
  out = Bitmap(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t fileRow = topDown ? y : height - 1 - y;
    std::memcpy(out.Row(y), b.data() + offset + stride * static_cast<size_t>(fileRow), static_cast<size_t>(width) * 3);
  }
  return true;
}

std::string WriteBmp24(const Bitmap& bmp) {
  const size_t stride = Bitmap::StrideFor(bmp.Width());
  const uint32_t pixels = static_cast<uint32_t>(stride * static_cast<size_t>(bmp.Height()));
  std::string s = "BM";
  Put32(s, 54 + pixels);
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(bmp.Width()));
  Put32(s, static_cast<uint32_t>(bmp.Height()));
  Put16(s, 1);
  Put16(s, 24);
  Put32(s, 0);
  Put32(s, pixels);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  for (int y = bmp.Height() - 1; y >= 0; --y) {
    s.append(reinterpret_cast<const char*>(bmp.Row(y)), static_cast<size_t>(bmp.Width()) * 3);
    s.append(stride - static_cast<size_t>(bmp.Width()) * 3, '\0');
  }
  return s;
}

namespace {

// GIF's variable-width LZW, written in sub-blocks of up to 255 bytes.
class LzwWriter {
 public:
  explicit LzwWriter(std::string& out) : out_(out) {}

  // The count indices at p.
  void Encode(const uint8_t* p, size_t count) {
    out_ += char(8);  // minimum code size
    Reset();
    Emit(kClear);
    int32_t prefix = count > 0 ? p[0] : -1;
    for (size_t i = 1; i < count; ++i) {
      const uint8_t c = p[i];
      const uint32_t key = (uint32_t(prefix) << 8) | c;
      size_t slot = Slot(key);
      if (slot_[slot] != 0) {
        prefix = static_cast<int32_t>(slot_[slot] & 0xFFF);
        continue;
      }
      Emit(prefix);
      if (next_ < 4096) {
        slot_[slot] = key << 12 | static_cast<uint32_t>(next_++);
        if (next_ > (1 << width_) && width_ < 12) ++width_;
      } else {
        Emit(kClear);
        Reset();
      }
      prefix = c;
    }
    if (prefix >= 0) Emit(prefix);
    Emit(kClear + 1);  // end of information
    if (bits_ > 0) Byte(static_cast<uint8_t>(acc_));
    FlushBlock();
    out_ += char(0);
  }

 private:
  static constexpr int32_t kClear = 256;
  // The string table as open addressing over 8192 slots (at most 3838 strings between two
  // clears), each slot the string's prefix code and last index (20 bits) over its own code (12
  // bits), 0 when free: 32 KB, within the processor's nearest cache.
  static constexpr size_t kSlots = 8192;
  // The slot of a string is its prefix code moved by a number drawn for its last index: no
  // multiply on the path from one look-up to the next.
  static constexpr std::array<uint16_t, 256> kScatter = [] {
    std::array<uint16_t, 256> t{};
    uint32_t x = 2463534242u;
    for (auto& v : t) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      v = static_cast<uint16_t>(x & (kSlots - 1));
    }
    return t;
  }();
  // The slot that holds key, or the free one where it would go.
  size_t Slot(uint32_t key) const {
    size_t slot = ((key >> 8) ^ kScatter[key & 0xFF]) & (kSlots - 1);
    while (slot_[slot] != 0 && slot_[slot] >> 12 != key) slot = (slot + 1) & (kSlots - 1);
    return slot;
  }
  void Reset() {
    std::fill(slot_.begin(), slot_.end(), 0u);
    next_ = kClear + 2;
    width_ = 9;
  }
  void Emit(int32_t code) {
    acc_ |= uint32_t(code) << bits_;
    bits_ += width_;
    while (bits_ >= 8) {
      Byte(static_cast<uint8_t>(acc_ & 0xFF));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void Byte(uint8_t b) {
    block_[blockSize_++] = static_cast<char>(b);
    if (blockSize_ == 255) FlushBlock();
  }
  void FlushBlock() {
    if (blockSize_ == 0) return;
    out_ += char(blockSize_);
    out_.append(block_, blockSize_);
    blockSize_ = 0;
  }

  std::string& out_;
  char block_[255];
  size_t blockSize_ = 0;
  std::vector<uint32_t> slot_ = std::vector<uint32_t>(kSlots);
  int32_t next_ = 0, width_ = 9;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

}  // namespace

AnimatedGifWriter::AnimatedGifWriter(std::string& s, int w, int h) : out_(s), width_(w), height_(h) {
  s += "GIF89a";
  Put16(s, static_cast<uint32_t>(w));
  Put16(s, static_cast<uint32_t>(h));
  s += char(0xF7);  // global colour table of 256 entries
  s += char(0);
  s += char(0);
  for (int i = 0; i < 256; ++i) {
    s += char(((i >> 5) & 7) * 255 / 7);
    s += char(((i >> 2) & 7) * 255 / 7);
    s += char((i & 3) * 255 / 3);
  }
  s += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  Put16(s, 0);  // loop for ever
  s += char(0);
}

namespace {

// The smallest rectangle outside which a and b (of one size) are alike; empty when they are.
Rect ChangedBox(const Bitmap& a, const Bitmap& b) {
  const size_t rowBytes = static_cast<size_t>(a.Width()) * 3;
  int top = 0, bottom = a.Height();
  while (top < bottom && std::memcmp(a.Row(top), b.Row(top), rowBytes) == 0) ++top;
  if (top == bottom) return {};
  while (std::memcmp(a.Row(bottom - 1), b.Row(bottom - 1), rowBytes) == 0) --bottom;
  // Eight bytes at a time, then byte by byte within the word that differs.
  auto word = [](const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  size_t first = rowBytes, last = 0;  // bytes: the first that differs, one past the last
  for (int y = top; y < bottom; ++y) {
    const uint8_t *p = a.Row(y), *q = b.Row(y);
    size_t i = 0;
    while (i + 8 <= first && word(p + i) == word(q + i)) i += 8;
    while (i < first && p[i] == q[i]) ++i;
    first = std::min(first, i);
    size_t j = rowBytes;
    while (j >= last + 8 && word(p + j - 8) == word(q + j - 8)) j -= 8;
    while (j > last && p[j - 1] == q[j - 1]) --j;
    last = std::max(last, j);
  }
  return {static_cast<int32_t>(first / 3), top, static_cast<int32_t>((last + 2) / 3), bottom};
}

}  // namespace

void AnimatedGifWriter::SetDelay(std::string& out, size_t at, int delayMs) {
  // In hundredths of a second, as long as the field can say.
  const uint32_t hundredths = std::min<uint32_t>(static_cast<uint32_t>(std::max(delayMs, 0) + 5) / 10, 0xFFFF);
  out[at] = static_cast<char>(hundredths & 0xFF);
  out[at + 1] = static_cast<char>(hundredths >> 8);
}

bool AnimatedGifWriter::Add(const Bitmap& f, int delayMs, bool dither, bool skipAlike) {
  if (!Prepare(f, delayMs, dither, skipAlike, indices_)) return false;
  EncodeIndices(indices_, out_);
  return true;
}

void AnimatedGifWriter::EncodeIndices(const std::vector<uint8_t>& indices, std::string& out) {
  LzwWriter(out).Encode(indices.data(), indices.size());
}

bool AnimatedGifWriter::Prepare(const Bitmap& f, int delayMs, bool dither, bool skipAlike,
                                std::vector<uint8_t>& indices) {
  // After the first frame, each frame is the rectangle that differs from the one before,
  // drawn over it: a wipe's frame is its new strip, and a still picture costs one pixel.
  Rect box{0, 0, width_, height_};
  if (previous_.Empty()) {
    previous_ = f;
  } else {
    box = ChangedBox(previous_, f);
    if (box.Width() <= 0) {
      if (skipAlike) return false;
      box = {0, 0, 1, 1};  // a frame needs a picture to hold its delay
    }
    for (int y = box.Top; y < box.Bottom; ++y)
      std::memcpy(previous_.Row(y) + 3 * box.Left, f.Row(y) + 3 * box.Left, 3 * static_cast<size_t>(box.Width()));
  }
  std::string& s = out_;
  s += "\x21\xF9\x04";
  s += char(1 << 2);  // left in place under the next frame
  delayAt_ = s.size();
  s.append(2, char(0));
  SetDelay(s, delayAt_, delayMs);
  s += char(0);
  s += char(0);
  s += char(0x2C);
  Put16(s, static_cast<uint32_t>(box.Left));
  Put16(s, static_cast<uint32_t>(box.Top));
  Put16(s, static_cast<uint32_t>(box.Width()));
  Put16(s, static_cast<uint32_t>(box.Height()));
  s += char(0);
  // An ordered 4 x 4 dither spreads the palette's steps over neighbouring pixels; each
  // threshold's levels are looked up, not computed per pixel. The threshold follows the
  // pixel's place on the whole frame, so a pixel alike in two frames has one colour.
  struct Levels {
    uint8_t red[16][256], blue[16][256];  // red also serves green: the same eight steps
    Levels() {
      for (int t = 0; t < 16; ++t)
        for (int v = 0; v < 256; ++v) {
          const int r = std::clamp(v + (t * 36) / 16 - 18, 0, 255), b = std::clamp(v + (t * 85) / 16 - 42, 0, 255);
          red[t][v] = static_cast<uint8_t>((r * 7 + 127) / 255 << 5);
          blue[t][v] = static_cast<uint8_t>((b * 3 + 127) / 255);
        }
    }
  };
  static const Levels levels;
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The rectangle's pixels made palette indices row by row (a loop the compiler widens), to be
  // encoded: the encoder's look-ups wait on one another, and nothing else is left in its loop.
  const int32_t bw = box.Width();
  indices.resize(static_cast<size_t>(bw) * static_cast<size_t>(box.Height()));
  uint8_t* out = indices.data();
  for (int32_t y = box.Top; y < box.Bottom; ++y, out += bw) {
    const uint8_t* p = f.Row(y) + 3 * box.Left;
    if (dither) {
      const int* bayer = kBayer[y & 3];
      for (int32_t x = 0; x < bw; ++x, p += 3) {
        const int t = bayer[(box.Left + x) & 3];
        out[x] = static_cast<uint8_t>(levels.red[t][p[2]] | levels.red[t][p[1]] >> 3 | levels.blue[t][p[0]]);
      }
    } else {
      for (int32_t x = 0; x < bw; ++x, p += 3)
        out[x] = static_cast<uint8_t>((p[2] & 0xE0) | (p[1] & 0xE0) >> 3 | p[0] >> 6);
    }
  }
  return true;
}

void AnimatedGifWriter::Finish() { out_ += char(0x3B); }

std::string WriteAnimatedGif(const std::vector<Bitmap>& frames, int delayMs) {
  if (frames.empty()) return {};
  std::string s;
  AnimatedGifWriter writer(s, frames[0].Width(), frames[0].Height());
  for (const Bitmap& f : frames) writer.Add(f, delayMs);
  writer.Finish();
  return s;
}

}  // namespace lumora
