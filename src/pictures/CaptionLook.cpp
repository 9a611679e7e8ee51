#include "pictures/CaptionLook.h"

#include <algorithm>
#include <vector>

namespace lumora {

namespace {

// Per pixel, the greatest of a row's (or column's) values within r of it: a square dilation
// in two passes. stride steps along the line, n values.
void MaxAlong(uint8_t* line, std::vector<uint8_t>& scratch, int32_t n, int32_t stride, int32_t r) {
  scratch.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = line[static_cast<ptrdiff_t>(i) * stride];
  for (int32_t i = 0; i < n; ++i) {
    uint8_t m = 0;
    for (int32_t j = std::max(0, i - r); j <= std::min(n - 1, i + r); ++j) m = std::max(m, scratch[static_cast<size_t>(j)]);
    line[static_cast<ptrdiff_t>(i) * stride] = m;
  }
}

// Per pixel, the mean of a line's values within r of it (a running sum).
void MeanAlong(uint8_t* line, std::vector<uint8_t>& scratch, int32_t n, int32_t stride, int32_t r) {
  scratch.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) scratch[static_cast<size_t>(i)] = line[static_cast<ptrdiff_t>(i) * stride];
  int32_t sum = 0;
  const int32_t width = 2 * r + 1;
  for (int32_t j = -r; j < r; ++j) sum += j >= 0 && j < n ? scratch[static_cast<size_t>(j)] : 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t in = i + r, out = i - r - 1;
    sum += in < n ? scratch[static_cast<size_t>(in)] : 0;
    sum -= out >= 0 ? scratch[static_cast<size_t>(out)] : 0;
    line[static_cast<ptrdiff_t>(i) * stride] = static_cast<uint8_t>(sum / width);
  }
}

template <typename Along>
void Filter(std::vector<uint8_t>& a, int32_t w, int32_t h, int32_t r, Along along) {
  if (r <= 0) return;
  std::vector<uint8_t> scratch;
  for (int32_t y = 0; y < h; ++y) along(a.data() + static_cast<size_t>(y) * w, scratch, w, 1, r);
  for (int32_t x = 0; x < w; ++x) along(a.data() + x, scratch, h, w, r);
}

// out moves towards the halo's grey by weight / 255 of the way.
inline uint8_t Toward(uint8_t out, uint8_t halo, uint32_t weight) {
  return static_cast<uint8_t>((out * (255 - weight) + halo * weight + 127) / 255);
}

}  // namespace

int32_t CaptionEffectReach(int32_t th) { return std::max(3, th / 3); }

void DrawCaptionText(Bitmap& canvas, int32_t x, int32_t y, int32_t tw, int32_t th, const TFont& font,
                     const std::string& text, uint8_t effect, TextRenderer& renderer) {
  if (effect < kCaptionShadow || effect > kCaptionBand || tw <= 0 || th <= 0) {
    renderer.Draw(canvas, x, y, font, text);
    return;
  }
  // Light text gets a dark surround, dark text a light one.
  const TColor c = font.Colour;
  const uint32_t luma = (2126 * (c & 0xFF) + 7152 * ((c >> 8) & 0xFF) + 722 * ((c >> 16) & 0xFF)) / 10000;
  const uint8_t halo = luma >= 100 ? 0 : 255;
  const int32_t reach = CaptionEffectReach(th);
  const Rect box = Intersection(Rect{x - reach, y - reach, x + tw + reach, y + th + reach},
                                Rect{0, 0, canvas.Width(), canvas.Height()});
  const int32_t bw = box.Width(), bh = box.Height();
  if (bw <= 0 || bh <= 0) return;

  std::vector<uint8_t> weight(static_cast<size_t>(bw) * bh, 0);
  if (effect == kCaptionBand) {
    // A band a little larger than the text, six tenths of the way to the halo's grey.
    const int32_t padX = std::max(2, th / 3), padY = std::max(1, th / 8);
    const Rect band = Intersection(Rect{x - padX, y - padY, x + tw + padX, y + th + padY}, box);
    for (int32_t yy = band.Top; yy < band.Bottom; ++yy)
      std::fill_n(weight.begin() + static_cast<ptrdiff_t>(yy - box.Top) * bw + (band.Left - box.Left), band.Width(), 153);
  } else {
    // The letters' coverage: the text drawn white on black.
    Bitmap mask(bw, bh, 0);
    TFont white = font;
    white.Colour = 0xFFFFFF;
    renderer.Draw(mask, x - box.Left, y - box.Top, white, text);
    for (int32_t yy = 0; yy < bh; ++yy) {
      const uint8_t* row = mask.Row(yy);
      for (int32_t xx = 0; xx < bw; ++xx)
        weight[static_cast<size_t>(yy) * bw + xx] = std::max({row[3 * xx], row[3 * xx + 1], row[3 * xx + 2]});
    }
    auto dilate = [](uint8_t* line, std::vector<uint8_t>& s, int32_t n, int32_t stride, int32_t r) { MaxAlong(line, s, n, stride, r); };
    auto blur = [](uint8_t* line, std::vector<uint8_t>& s, int32_t n, int32_t stride, int32_t r) { MeanAlong(line, s, n, stride, r); };
    if (effect == kCaptionOutline) {
      Filter(weight, bw, bh, std::max(1, th / 14), dilate);
    } else {
      // A soft shadow all round the letters, a little down and to the right, nine tenths strong
      // next to them.
      Filter(weight, bw, bh, std::max(1, th / 12), dilate);
      const int32_t soft = std::max(1, th / 12);
      Filter(weight, bw, bh, soft, blur);
      Filter(weight, bw, bh, soft, blur);
      const int32_t d = std::max(1, th / 24);
      std::vector<uint8_t> moved(weight.size(), 0);
      for (int32_t yy = d; yy < bh; ++yy)
        for (int32_t xx = d; xx < bw; ++xx)
          moved[static_cast<size_t>(yy) * bw + xx] =
              static_cast<uint8_t>(std::min(255, weight[static_cast<size_t>(yy - d) * bw + xx - d] * 2));
      weight.swap(moved);
      for (uint8_t& v : weight) v = static_cast<uint8_t>(v * 230 / 255);
    }
  }
  for (int32_t yy = 0; yy < bh; ++yy) {
    uint8_t* out = canvas.Row(box.Top + yy) + 3 * box.Left;
    const uint8_t* wr = weight.data() + static_cast<size_t>(yy) * bw;
    for (int32_t xx = 0; xx < bw; ++xx)
      if (wr[xx])
        for (int k = 0; k < 3; ++k) out[3 * xx + k] = Toward(out[3 * xx + k], halo, wr[xx]);
  }
  renderer.Draw(canvas, x, y, font, text);
}

}  // namespace lumora
