/*
 * Turns the bytes of a BMP file into a Bitmap of three bytes a pixel. DecodeBmp reads the header,
 * checks the size, then collects the palette or the channel masks, and only then creates the
 * picture, filled with the first palette colour. Run-length data goes to DecodeRle, while plain
 * rows are unpacked pixel by pixel according to their depth. Both paths accept data that ends
 * early and keep what was drawn until then. Refusals return false with a reason in the error
 * string.
 */
#include "pictures/BmpDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace lumora {

namespace {

// Little-endian whatever the machine. The casts to uint8_t keep bytes above 127 from being
// sign-extended, and the caller must have checked that all four bytes exist.
uint32_t U32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// One channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
  // Finds the lowest set bit and the length of the run of ones above it: 0x03E0 gives shift 5 and
  // bits 5. A zero mask must leave early, as the search for a set bit would never end.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint8_t Of(uint32_t pixel) const {
    if (!bits) return 0;
    const uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    // Replicate the high bits, so that the largest value becomes 255.
    uint32_t out = 0;
    // With 5 bits, 31 is repeated to the 10-bit value 1023, and the shift by 2 below leaves 255;
    // 16 becomes 528 and then 132.
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
    return static_cast<uint8_t>(out >> ((8 + bits - 1) / bits * bits - 8));
  }
};

struct Palette {
  std::array<TColor, 256> colours{};
  int count = 0;
  // Pixels may name a colour the file does not supply; those come out black.
  TColor At(uint32_t index) const { return index < static_cast<uint32_t>(count) ? colours[index] : 0; }
};

// Stores blue first and checks no bounds, so callers must pass a position inside the picture.
void Put(Bitmap& out, int x, int y, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* p = out.Row(y) + 3 * x;
  p[0] = b;
  p[1] = g;
  p[2] = r;
}

// A TColor holds red in its lowest byte and blue in its third, the reverse of the order in the
// row.
void PutColour(Bitmap& out, int x, int y, TColor c) {
  Put(out, x, y, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
}

bool Fail(std::string& error, const char* why) {
  error = why;
  return false;
}

// Runs of RLE8 or RLE4 data; what the data leaves out stays the first palette colour, as
// Windows leaves it (pixels skipped by a delta are not drawn).
void DecodeRle(std::string_view data, bool four, const Palette& pal, int width, int height, bool topDown,
               Bitmap& out) {
  int x = 0, row = 0;
  size_t i = 0;
  // x advances even when nothing is drawn, so a run past the right edge is cut off, not wrapped:
  // at width 4, a run of 6 loses its last two pixels.
  auto put = [&](uint32_t index) {
    if (x < width && row < height) PutColour(out, x, topDown ? row : height - 1 - row, pal.At(index));
    ++x;
  };
  while (i + 1 < data.size() && row < height) {
    const uint8_t count = static_cast<uint8_t>(data[i]), value = static_cast<uint8_t>(data[i + 1]);
    i += 2;
    if (count > 0) {
      // In RLE4 the two halves of the byte alternate, high half first: a count of 3 with 0x12
      // draws 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k % 2) ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (i + 1 >= data.size()) break;
      // Both offsets are unsigned, so a delta moves only forward in the row and on to later rows.
      x += static_cast<uint8_t>(data[i]);
      row += static_cast<uint8_t>(data[i + 1]);
      i += 2;
    } else {  // a literal run of value pixels, padded to 16 bits
      // Five 4-bit pixels take 3 bytes, and the step at the end of the run rounds that to 4. A run
      // whose bytes are not all present ends the decoding undrawn.
      const size_t bytes = four ? (value + 1u) / 2u : value;
      if (i + bytes > data.size()) break;
      for (int k = 0; k < value; ++k) {
        const uint8_t byte = static_cast<uint8_t>(data[i + (four ? k / 2 : k)]);
        put(four ? ((k % 2) ? byte & 0x0F : byte >> 4) : byte);
      }
      i += (bytes + 1) & ~size_t(1);
    }
  }
}

}  // namespace

// A false return does not mean that out is untouched: the compression and depth checks near the
// end run after the new picture has replaced it.
bool DecodeBmp(std::string_view b, Bitmap& out, std::string& error) {
  // 26 bytes are the 14-byte file header and the smallest info header of 12, enough for every
  // field read in the core branch.
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return Fail(error, "not a BMP file");
  const uint32_t offset = U32(b, 10), headerSize = U32(b, 14);
  int64_t width, rawHeight;
  uint16_t bits;
  uint32_t compression = kRgb, colours = 0;
  if (headerSize == 12) {  // the OS/2 core header
    width = U16(b, 18);
    rawHeight = U16(b, 20);
    bits = U16(b, 24);
  } else if (headerSize >= 40 && b.size() >= 14 + 40) {
    width = static_cast<int32_t>(U32(b, 18));
    rawHeight = static_cast<int32_t>(U32(b, 22));
    bits = U16(b, 28);
    compression = U32(b, 30);
    colours = U32(b, 46);
  } else {
    return Fail(error, "unknown BMP header");
  }
  const bool topDown = rawHeight < 0;
  // Held in 64 bits, so even the lowest 32-bit height can be negated without overflow.
  const int64_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0) return Fail(error, "the picture has no pixels");
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels)
    return Fail(error, "the picture is too large");
  // substr below throws for an offset beyond the end; one exactly at the end passes and gives no
  // pixel data.
  if (offset > b.size()) return Fail(error, "the pixels lie beyond the end of the file");

  // Palette (up to 8 bits a pixel) and bit-field masks.
  Palette pal;
  const size_t paletteAt = 14 + headerSize, entry = headerSize == 12 ? 3 : 4;
  if (bits <= 8) {
    // A colour count of 0 means the full table, such as 16 entries at 4 bits. The loop also stops
    // where the pixels or the file begin to cut the table short.
    const uint32_t wanted = colours ? std::min<uint32_t>(colours, 1u << bits) : 1u << bits;
    for (uint32_t k = 0; k < wanted && paletteAt + entry * (k + 1) <= offset && paletteAt + entry * (k + 1) <= b.size(); ++k) {
      const size_t at = paletteAt + entry * k;
      // File entries are stored blue, green, red, so the third byte goes into the low byte of the
      // TColor.
      pal.colours[k] = uint8_t(b[at + 2]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at]) << 16;
      pal.count = static_cast<int>(k + 1);
    }
  }
  Channel red, green, blue;
  if (compression == kBitFields) {
    if (bits != 16 && bits != 32) return Fail(error, "bit fields need 16 or 32 bits a pixel");
    const size_t masksAt = headerSize >= 52 ? 14 + 40 : paletteAt;  // V2+ headers hold them inside
    if (masksAt + 12 > b.size()) return Fail(error, "the bit field masks are missing");
    red = Channel(U32(b, masksAt));
    green = Channel(U32(b, masksAt + 4));
    blue = Channel(U32(b, masksAt + 8));
  } else if (compression == kRgb && bits == 16) {
    // Without masks of its own, a 16-bit pixel has five bits a channel, red highest; the top bit
    // is ignored.
    red = Channel(0x7C00);
    green = Channel(0x03E0);
    blue = Channel(0x001F);
  } else if (compression == kRgb && bits == 32) {
    red = Channel(0x00FF0000);
    green = Channel(0x0000FF00);
    blue = Channel(0x000000FF);
  }

  out = Bitmap(static_cast<int>(width), static_cast<int>(height), pal.count ? pal.At(0) : 0);
  const std::string_view data = b.substr(offset);
  if (compression == kRle8 || compression == kRle4) {
    // Each RLE form goes with one depth only: RLE8 with 8 bits and RLE4 with 4.
    if ((compression == kRle8) != (bits == 8) || (compression == kRle4) != (bits == 4))
      return Fail(error, "RLE with the wrong pixel size");
    if (topDown) return Fail(error, "a compressed bitmap cannot be top-down");
    DecodeRle(data, compression == kRle4, pal, static_cast<int>(width), static_cast<int>(height), false, out);
    return true;
  }
  if (compression != kRgb && compression != kBitFields) return Fail(error, "unknown BMP compression");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "unsupported number of bits a pixel");

  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 15 bytes and take 16. The depth check
  // above keeps this from being zero, which the division below relies on.
  const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // A file cut short keeps the rows it has; the rest stay the first colour.
  const int64_t rows = std::min<int64_t>(height, static_cast<int64_t>(data.size() / stride));
  for (int64_t r = 0; r < rows; ++r) {
    const uint8_t* src = reinterpret_cast<const uint8_t*>(data.data()) + static_cast<size_t>(r) * stride;
    // Rows are normally stored from the bottom up: at height 3, the first stored row becomes y 2.
    const int y = static_cast<int>(topDown ? r : height - 1 - r);
    uint8_t* dst = out.Row(y);
    for (int x = 0; x < width; ++x) {
      switch (bits) {
        // The leftmost pixel is in the highest bit of its byte.
        case 1: PutColour(out, x, y, pal.At((src[x / 8] >> (7 - x % 8)) & 1)); break;
        case 4: PutColour(out, x, y, pal.At((src[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F)); break;
        case 8: PutColour(out, x, y, pal.At(src[x])); break;
        case 24: std::memcpy(dst + 3 * x, src + 3 * x, 3); break;
        case 16: {
          const uint32_t p = src[2 * x] | src[2 * x + 1] << 8;
          Put(out, x, y, blue.Of(p), green.Of(p), red.Of(p));
          break;
        }
        case 32: {
          uint32_t p;
          // Copied rather than read through a pointer, since the pixel offset in the file need not
          // be aligned.
          std::memcpy(&p, src + 4 * x, 4);
          Put(out, x, y, blue.Of(p), green.Of(p), red.Of(p));
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace lumora
