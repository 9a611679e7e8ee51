#include "pictures/Resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumora {

// For each destination index along one axis, the source indices it covers and their weights
// (summing to 65536). Shrinking covers the source area; enlarging takes the nearest pixel.
RowResampler::Taps RowResampler::MakeTaps(int src, int dst) {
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

RowResampler::RowResampler(int srcWidth, int srcHeight, int width, int height)
    : srcH_(srcHeight), out_(width, height) {
  if (srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0) {
    next_ = height;  // nothing to compute: the result stays black
    return;
  }
  tx_ = MakeTaps(srcWidth, width);
  ty_ = MakeTaps(srcHeight, height);
  const size_t n3 = static_cast<size_t>(width) * 3;
  row_.resize(n3);
  acc_[0].assign(n3, 0);
  acc_[1].assign(n3, 0);
}

// One source row through the horizontal taps, 8 fraction bits kept.
void RowResampler::Horizontal(const uint8_t* in) {
  const int width = out_.Width();
  for (int x = 0; x < width; ++x) {
    uint32_t b = 0, g = 0, r = 0;
    const int32_t f = tx_.first[static_cast<size_t>(x)], n = tx_.count[static_cast<size_t>(x)];
    for (int32_t k = f; k < f + n; ++k) {
      const uint8_t* p = in + 3 * tx_.index[static_cast<size_t>(k)];
      const uint32_t w = tx_.weight[static_cast<size_t>(k)];
      b += p[0] * w;
      g += p[1] * w;
      r += p[2] * w;
    }
    row_[3 * static_cast<size_t>(x)] = b >> 8;
    row_[3 * static_cast<size_t>(x) + 1] = g >> 8;
    row_[3 * static_cast<size_t>(x) + 2] = r >> 8;
  }
}

void RowResampler::Finish(int d) {
  std::vector<uint64_t>& acc = acc_[d & 1];
  uint8_t* o = out_.Row(d);
  for (size_t i = 0; i < acc.size(); ++i)
    o[i] = static_cast<uint8_t>(std::min<uint64_t>((acc[i] + (uint64_t(1) << 23)) >> 24, 255));
  std::fill(acc.begin(), acc.end(), 0);
}

void RowResampler::AddRow(int y, const uint8_t* bgr) {
  const int height = out_.Height();
  if (next_ >= height || y < 0 || y >= srcH_) return;
  bool computed = false;
  // The destination rows this source row weighs in: from the first unwritten one on, while
  // their taps reach it (two at most when shrinking, any number when enlarging).
  for (int d = next_; d < height; ++d) {
    const int32_t f = ty_.first[static_cast<size_t>(d)], n = ty_.count[static_cast<size_t>(d)];
    const int32_t lo = ty_.index[static_cast<size_t>(f)], hi = ty_.index[static_cast<size_t>(f + n - 1)];
    if (lo > y) break;
    if (hi < y) continue;
    if (!computed) {
      Horizontal(bgr);
      computed = true;
    }
    const uint64_t w = ty_.weight[static_cast<size_t>(f + (y - lo))];
    std::vector<uint64_t>& acc = acc_[d & 1];
    for (size_t i = 0; i < acc.size(); ++i) acc[i] += row_[i] * w;
    if (hi == y) {
      Finish(d);
      next_ = d + 1;
    }
  }
}

Bitmap Resample(const Bitmap& src, int width, int height) {
  if (src.Empty() || width <= 0 || height <= 0) return Bitmap(width, height);
  RowResampler r(src.Width(), src.Height(), width, height);
  for (int y = 0; y < src.Height(); ++y) r.AddRow(y, src.Row(y));
  return std::move(r.Result());
}

}  // namespace lumora
