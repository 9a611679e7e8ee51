#include "pictures/Resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumora {

namespace {

// For each destination index along one axis, the source indices it covers and their weights
// (summing to 65536). Shrinking covers the source area; enlarging takes the nearest pixel.
struct Taps {
  std::vector<int32_t> first, count;
  std::vector<int32_t> index;
  std::vector<uint32_t> weight;
};

Taps MakeTaps(int src, int dst) {
  Taps t;
  t.first.resize(static_cast<size_t>(dst));
  t.count.resize(static_cast<size_t>(dst));
  for (int d = 0; d < dst; ++d) {
    t.first[static_cast<size_t>(d)] = static_cast<int32_t>(t.index.size());
    if (dst >= src) {
      t.index.push_back(static_cast<int32_t>((int64_t(2 * d + 1) * src) / (2 * int64_t(dst))));
      t.weight.push_back(65536);
    } else {
      // Source interval [d * src / dst, (d + 1) * src / dst) in units of 1 / dst.
      const int64_t lo = int64_t(d) * src, hi = int64_t(d + 1) * src;
      uint32_t given = 0;
      for (int64_t s = lo / dst; s * dst < hi; ++s) {
        const int64_t a = std::max(lo, s * dst), b = std::min(hi, (s + 1) * dst);
        uint32_t w = static_cast<uint32_t>(((b - a) * 65536) / src);
        t.index.push_back(static_cast<int32_t>(s));
        t.weight.push_back(w);
        given += w;
      }
      t.weight.back() += 65536 - given;  // rounding remainder
    }
    t.count[static_cast<size_t>(d)] = static_cast<int32_t>(t.index.size()) - t.first[static_cast<size_t>(d)];
  }
  return t;
}

}  // namespace

Bitmap Resample(const Bitmap& src, int width, int height) {
  Bitmap out(width, height);
  if (src.Empty() || width <= 0 || height <= 0) return out;
  const Taps tx = MakeTaps(src.Width(), width), ty = MakeTaps(src.Height(), height);
  // One source row at a time through the horizontal taps (8 fraction bits kept), summed
  // into each destination row; the row last computed is kept, since neighbouring
  // destination rows share their boundary row.
  const size_t n3 = static_cast<size_t>(width) * 3;
  std::vector<uint32_t> row(n3);
  std::vector<uint64_t> acc(n3);
  int cached = -1;
  auto horizontal = [&](int y) {
    if (y == cached) return;
    cached = y;
    const uint8_t* in = src.Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t b = 0, g = 0, r = 0;
      const int32_t f = tx.first[static_cast<size_t>(x)], n = tx.count[static_cast<size_t>(x)];
      for (int32_t k = f; k < f + n; ++k) {
        const uint8_t* p = in + 3 * tx.index[static_cast<size_t>(k)];
        const uint32_t w = tx.weight[static_cast<size_t>(k)];
        b += p[0] * w;
        g += p[1] * w;
        r += p[2] * w;
      }
      row[3 * static_cast<size_t>(x)] = b >> 8;
      row[3 * static_cast<size_t>(x) + 1] = g >> 8;
      row[3 * static_cast<size_t>(x) + 2] = r >> 8;
    }
  };
  for (int y = 0; y < height; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    const int32_t f = ty.first[static_cast<size_t>(y)], n = ty.count[static_cast<size_t>(y)];
    for (int32_t k = f; k < f + n; ++k) {
      horizontal(ty.index[static_cast<size_t>(k)]);
      const uint64_t w = ty.weight[static_cast<size_t>(k)];
      for (size_t i = 0; i < n3; ++i) acc[i] += row[i] * w;
    }
    uint8_t* o = out.Row(y);
    for (size_t i = 0; i < n3; ++i) o[i] = static_cast<uint8_t>(std::min<uint64_t>((acc[i] + (uint64_t(1) << 23)) >> 24, 255));
  }
  return out;
}

}  // namespace lumora
