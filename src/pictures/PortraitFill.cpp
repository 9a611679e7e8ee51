#include "pictures/PortraitFill.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "pictures/Resample.h"

namespace lumora {

namespace {

constexpr int32_t kShrink = 16;  // the fill is made at a sixteenth of the screen's sides
constexpr int32_t kDarken = 140;  // of 256: the fill's brightness

// Mean of each value's neighbours within r along one direction, in place, edges repeated.
void BoxBlur(std::vector<uint16_t>& v, int32_t w, int32_t h, int32_t r, bool alongRows) {
  const int32_t n = alongRows ? w : h, lines = alongRows ? h : w;
  const ptrdiff_t step = alongRows ? 3 : ptrdiff_t(3) * w, lineStep = alongRows ? ptrdiff_t(3) * w : 3;
  std::vector<uint16_t> line(static_cast<size_t>(n));
  for (int32_t l = 0; l < lines; ++l)
    for (int k = 0; k < 3; ++k) {
      uint16_t* p = v.data() + l * lineStep + k;
      for (int32_t i = 0; i < n; ++i) line[static_cast<size_t>(i)] = p[i * step];
      uint32_t sum = 0;
      for (int32_t j = -r; j <= r; ++j) sum += line[static_cast<size_t>(std::clamp(j, 0, n - 1))];
      for (int32_t i = 0; i < n; ++i) {
        p[i * step] = static_cast<uint16_t>(sum / uint32_t(2 * r + 1));
        sum += line[static_cast<size_t>(std::min(i + r + 1, n - 1))];
        sum -= line[static_cast<size_t>(std::max(i - r, 0))];
      }
    }
}

}  // namespace

bool FarInShape(int32_t pw, int32_t ph, int32_t w, int32_t h) {
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return false;
  const double a = double(pw) / ph, b = double(w) / h;
  return std::max(a, b) / std::min(a, b) > kFarShape;
}

Bitmap BlurredFill(const Bitmap& picture, int32_t w, int32_t h, const Rect& skip) {
  Bitmap fill;
  fill.Reshape(w, h);  // every pixel outside skip is written below
  if (w <= 0 || h <= 0 || picture.Empty()) return Bitmap(w, h);
  // The middle of the picture in the screen's shape, at a sixteenth of the screen's size.
  const int32_t pw = picture.Width(), ph = picture.Height();
  int32_t cw = pw, chh = ph;
  if (int64_t(pw) * h > int64_t(ph) * w) cw = std::max<int32_t>(1, static_cast<int32_t>(int64_t(ph) * w / h));
  else chh = std::max<int32_t>(1, static_cast<int32_t>(int64_t(pw) * h / w));
  const int32_t x0 = (pw - cw) / 2, y0 = (ph - chh) / 2;
  const int32_t sw = std::max(2, w / kShrink), sh = std::max(2, h / kShrink);
  RowResampler shrink(cw, chh, sw, sh);
  for (int32_t y = 0; y < chh; ++y) shrink.AddRow(y, picture.Row(y0 + y) + 3 * x0);
  const Bitmap& small = shrink.Result();
  // Blurred twice over (nearly a Gaussian), darkened, in fixed point with 8 fraction bits.
  std::vector<uint16_t> v(static_cast<size_t>(3) * sw * sh);
  for (int32_t y = 0; y < sh; ++y)
    for (int32_t i = 0; i < 3 * sw; ++i)
      v[static_cast<size_t>(y) * 3 * sw + i] = static_cast<uint16_t>(small.Row(y)[i] * kDarken);
  for (int pass = 0; pass < 2; ++pass) {
    BoxBlur(v, sw, sh, 2, true);
    BoxBlur(v, sw, sh, 2, false);
  }
  // Enlarged smoothly: each small row spread over the screen's width once, then each screen row
  // a blend of the two small rows around it. Only the pixels outside skip are written.
  std::vector<uint32_t> xFirst(static_cast<size_t>(w)), xWeight(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) {
    const int64_t at = std::max<int64_t>(0, (int64_t(2 * x + 1) * sw * 128) / w - 128);  // in 1/256 of a small pixel
    xFirst[static_cast<size_t>(x)] = static_cast<uint32_t>(std::min<int64_t>(at >> 8, sw - 1));
    xWeight[static_cast<size_t>(x)] = at >> 8 >= sw - 1 ? 0 : static_cast<uint32_t>(at & 255);
  }
  // Every small row is spread once (each screen row blends two of them); not zeroed first.
  const size_t wideStride = static_cast<size_t>(3) * w;
  const std::unique_ptr<uint8_t[]> wide(new uint8_t[wideStride * static_cast<size_t>(sh)]);
  for (int32_t sy = 0; sy < sh; ++sy) {
    uint8_t* row = wide.get() + wideStride * static_cast<size_t>(sy);
    const uint16_t* s = v.data() + static_cast<size_t>(sy) * 3 * sw;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t i = 3 * xFirst[static_cast<size_t>(x)], f = xWeight[static_cast<size_t>(x)];
      const uint32_t j = f ? i + 3 : i;
      for (int k = 0; k < 3; ++k)
        row[static_cast<size_t>(3 * x + k)] = static_cast<uint8_t>((s[i + k] * (256 - f) + s[j + k] * f) >> 16);
    }
  }
  auto wideRow = [&](int32_t sy) -> const uint8_t* { return wide.get() + wideStride * static_cast<size_t>(sy); };
  const Rect screen{0, 0, w, h};
  const Rect inner = Intersection(skip, screen);
  for (int32_t y = 0; y < h; ++y) {
    const int64_t at = std::max<int64_t>(0, (int64_t(2 * y + 1) * sh * 128) / h - 128);
    const int32_t sy = static_cast<int32_t>(std::min<int64_t>(at >> 8, sh - 1));
    const uint32_t f = sy >= sh - 1 ? 0 : static_cast<uint32_t>(at & 255);
    const uint8_t* a = wideRow(sy);
    const uint8_t* b = f ? wideRow(sy + 1) : a;
    uint8_t* out = fill.Row(y);
    // In 16 bits (255 * 256 fits), so that the compiler blends many bytes an instruction.
    const uint16_t fa = static_cast<uint16_t>(256 - f), fb = static_cast<uint16_t>(f);
    auto blend = [&](int32_t from, int32_t to) {
      if (fb == 0) {
        std::copy(a + 3 * from, a + 3 * to, out + 3 * from);
        return;
      }
      for (int32_t i = 3 * from; i < 3 * to; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint16_t>(static_cast<uint16_t>(a[i] * fa) + static_cast<uint16_t>(b[i] * fb)) >> 8);
    };
    if (inner.Width() <= 0 || y < inner.Top || y >= inner.Bottom) {
      blend(0, w);
    } else {
      blend(0, inner.Left);
      blend(inner.Right, w);
    }
  }
  return fill;
}

}  // namespace lumora
