#include "slideshow/PixelOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMORA_X86 1
#endif

namespace lumora {

namespace {

// Source coordinate of destination step k of n over a source span of length len: the
// source pixel under the destination pixel's centre.
inline int32_t Sample(int64_t k, int64_t len, int64_t n) {
  return static_cast<int32_t>(((2 * k + 1) * len) / (2 * n));
}

#if defined(LUMORA_X86)

// Steps of five pixels: 16 source bytes from each step's offset, shuffled into 15 pixel bytes
// and a 16th that the next step (or the row's last pixels) writes again.
__attribute__((target("ssse3"))) void ShuffleSteps(uint8_t* out, const uint8_t* srcRow, const int32_t* source,
                                                   const uint8_t* shuffle, size_t steps) {
  for (size_t k = 0; k < steps; ++k) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow + source[k]));
    const __m128i order = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle + 16 * k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15 * k), _mm_shuffle_epi8(bytes, order));
  }
}

// The same for shrinking copies, whose five pixels lie within 32 bytes: two loads, each
// shuffled by its own half of the step's 32 shuffle bytes, joined.
__attribute__((target("ssse3"))) void ShuffleWideSteps(uint8_t* out, const uint8_t* srcRow, const int32_t* source,
                                                       const uint8_t* shuffle, size_t steps) {
  for (size_t k = 0; k < steps; ++k) {
    const uint8_t* from = srcRow + source[k];
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    const __m128i loOrder = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle + 32 * k));
    const __m128i hiOrder = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle + 32 * k + 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15 * k),
                     _mm_or_si128(_mm_shuffle_epi8(lo, loOrder), _mm_shuffle_epi8(hi, hiOrder)));
  }
}
#endif

}  // namespace

Rect PixelCopier::Copy(Bitmap& dst, int32_t ox, int32_t oy, int32_t dw, int32_t dh, const Bitmap& src,
                       const Rect& s, const Rect& within) {
  const int32_t sw = s.Width(), sh = s.Height();
  const Rect clip = Intersection(within, Rect{0, 0, dst.Width(), dst.Height()});
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0 || clip.Width() <= 0 || clip.Height() <= 0) return {};
  const int64_t nx = std::abs(int64_t(dw)), ny = std::abs(int64_t(dh));
  // Destination of step k: origin + k going right/down, origin - 1 - k going left/up.
  auto destX = [&](int64_t k) { return dw > 0 ? ox + k : ox - 1 - k; };
  auto destY = [&](int64_t k) { return dh > 0 ? oy + k : oy - 1 - k; };

  // Visible destination steps along x, each with its source column; the mapping is
  // monotonic, so they form one run that starts at kx0.
  columns_.clear();
  int64_t kx0 = -1;
  for (int64_t k = 0; k < nx; ++k) {
    const int64_t x = destX(k);
    const int64_t sx = s.Left + Sample(k, sw, nx);
    if (x < clip.Left || x >= clip.Right || sx < 0 || sx >= src.Width()) {
      if (kx0 >= 0) break;
      continue;
    }
    if (kx0 < 0) kx0 = k;
    columns_.push_back(static_cast<int32_t>(sx * 3));
  }
  if (columns_.empty()) return {};
  const int32_t count = static_cast<int32_t>(columns_.size());
  const int32_t firstX = static_cast<int32_t>(std::min(destX(kx0), destX(kx0 + count - 1)));
  // A plain unscaled copy moves whole row segments.
  const bool straight = dw > 0 && sw == dw;
  // A scaled copy left to right takes five pixels a step while their sources lie within 16
  // bytes of the row (always when enlarging), a pixel follows the step, and the 16 bytes stay
  // inside the source row.
  size_t steps = 0;
  bool wide = false;
#if defined(LUMORA_X86)
  if (dw > 0 && !straight && HasSsse3()) {
    stepSource_.clear();
    stepShuffle_.clear();
    const int32_t rowBytes = 3 * src.Width();
    // Shrinking by up to about two reads 32 bytes a step.
    wide = columns_.size() > 4 && columns_[4] + 3 - columns_[0] > 16;
    const int32_t reach = wide ? 32 : 16;
    for (int32_t i = 0; i + 5 < count; i += 5) {
      const int32_t base = columns_[static_cast<size_t>(i)];
      if (columns_[static_cast<size_t>(i) + 4] + 3 - base > reach || base + reach > rowBytes) break;
      stepSource_.push_back(base);
      for (int32_t half = 0; half < reach; half += 16) {
        for (int32_t j = 0; j < 15; ++j) {
          const int32_t at = columns_[static_cast<size_t>(i + j / 3)] - base + j % 3 - half;
          stepShuffle_.push_back(at >= 0 && at < 16 ? static_cast<uint8_t>(at) : 0x80);
        }
        stepShuffle_.push_back(0x80);
      }
    }
    steps = stepSource_.size();
  }
#endif

  const uint8_t* lastSource = nullptr;
  uint8_t* lastDest = nullptr;
  // Rows drawn form one run too.
  int32_t top = INT32_MAX, bottom = INT32_MIN;
  for (int64_t k = 0; k < ny; ++k) {
    const int64_t y = destY(k);
    const int64_t sy = s.Top + Sample(k, sh, ny);
    if (y < clip.Top || y >= clip.Bottom || sy < 0 || sy >= src.Height()) continue;
    const uint8_t* srcRow = src.Row(static_cast<int>(sy));
    uint8_t* out = dst.Row(static_cast<int>(y)) + 3 * firstX;
    if (srcRow == lastSource) {  // a repeated source row repeats the row just drawn
      CopyPixels(out, lastDest, count);
    } else if (straight) {
      CopyPixels(out, srcRow + columns_[0], count);
    } else if (dw > 0) {
      int32_t i = 0;
#if defined(LUMORA_X86)
      if (steps) {
        if (wide) ShuffleWideSteps(out, srcRow, stepSource_.data(), stepShuffle_.data(), steps);
        else ShuffleSteps(out, srcRow, stepSource_.data(), stepShuffle_.data(), steps);
        i = static_cast<int32_t>(5 * steps);
      }
#endif
      for (; i + 1 < count; ++i) std::memcpy(out + 3 * i, srcRow + columns_[i], 4);  // 4th byte rewritten next
      std::memcpy(out + 3 * i, srcRow + columns_[i], 3);
    } else {
      for (int32_t i = 0; i < count; ++i) std::memcpy(out + 3 * (count - 1 - i), srcRow + columns_[i], 3);
    }
    lastSource = srcRow;
    lastDest = out;
    top = std::min(top, static_cast<int32_t>(y));
    bottom = std::max(bottom, static_cast<int32_t>(y) + 1);
  }
  if (top >= bottom) return {};
  return {firstX, top, firstX + count, bottom};
}

Rect PixelCopier::MirrorCopy(Bitmap& dst, Rect d, const Bitmap& src, Rect s, bool flipH, bool flipV) {
  s = Intersection(s, Rect{0, 0, src.Width(), src.Height()});
  if (flipH) d = {d.Right + 1, d.Top, d.Left - 1, d.Bottom};
  if (flipV) d = {d.Left, d.Bottom + 1, d.Right, d.Top - 1};
  return Copy(dst, d.Left, d.Top, d.Right - d.Left, d.Bottom - d.Top, src, s);
}

void CopyOutside(Bitmap& dst, const Bitmap& src, const Rect* rects, int count) {
  // Bands of rows between the rectangles' edges; in each, the runs between the rectangles
  // that cross it (a handful: sorted by insertion).
  count = std::clamp(count, 0, 8);
  std::array<int32_t, 2 * 8 + 2> edges{};
  size_t n = 0;
  auto addEdge = [&](int32_t y) {
    size_t i = n++;
    for (; i > 0 && edges[i - 1] > y; --i) edges[i] = edges[i - 1];
    edges[i] = y;
  };
  addEdge(0);
  addEdge(dst.Height());
  for (int i = 0; i < count; ++i) {
    addEdge(std::clamp(rects[i].Top, 0, dst.Height()));
    addEdge(std::clamp(rects[i].Bottom, 0, dst.Height()));
  }
  for (size_t e = 0; e + 1 < n; ++e) {
    const int32_t y0 = edges[e], y1 = edges[e + 1];
    if (y0 == y1) continue;
    std::array<Rect, 8> cover{};
    size_t c = 0;
    for (int i = 0; i < count; ++i) {
      const Rect& r = rects[i];
      if (r.Top > y0 || r.Bottom < y1 || r.Left >= r.Right) continue;
      size_t k = c++;
      for (; k > 0 && cover[k - 1].Left > r.Left; --k) cover[k] = cover[k - 1];
      cover[k] = r;
    }
    for (int32_t y = y0; y < y1; ++y) {
      uint8_t* d = dst.Row(y);
      const uint8_t* s = src.Row(y);
      int32_t x = 0;
      for (size_t i = 0; i < c; ++i) {
        const int32_t l = std::clamp(cover[i].Left, 0, dst.Width());
        if (l > x) CopyPixels(d + 3 * x, s + 3 * x, l - x);
        x = std::max(x, std::clamp(cover[i].Right, 0, dst.Width()));
      }
      CopyPixels(d + 3 * x, s + 3 * x, dst.Width() - x);
    }
  }
}

namespace {

void BlendScalar(uint8_t* s, const uint8_t* n, size_t count, uint32_t keep, uint32_t take) {
  for (size_t i = 0; i < count; ++i) s[i] = static_cast<uint8_t>((s[i] * keep) / 100 + (n[i] * take) / 100);
}

#if defined(LUMORA_X86)
// For 0 <= p < 100, byte * p div 100 is exactly the high half of byte * ceil(p * 65536 / 100)
// (checked for every byte and every p): one high multiply a product.
uint16_t DivideBy100Factor(uint32_t p) { return static_cast<uint16_t>((p * 65536 + 99) / 100); }

// The SSE2 loop's arithmetic on 32 bytes at once, for processors that have AVX2 (asked at run
// time: SSE2 is all every Windows processor is sure to have). Returns the bytes it did.
__attribute__((target("avx2"))) size_t BlendAvx2(uint8_t* s, const uint8_t* n, size_t count, uint16_t keepFactor,
                                                  uint16_t takeFactor) {
  const __m256i kKeep = _mm256_set1_epi16(static_cast<short>(keepFactor));
  const __m256i kTake = _mm256_set1_epi16(static_cast<short>(takeFactor)), zero = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(n + i));
    // Unpacking and packing stay within each 128-bit lane, so the bytes come back in order.
    const __m256i lo = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(a, zero), kKeep),
                                        _mm256_mulhi_epu16(_mm256_unpacklo_epi8(b, zero), kTake));
    const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(a, zero), kKeep),
                                        _mm256_mulhi_epu16(_mm256_unpackhi_epi8(b, zero), kTake));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}

#endif

}  // namespace

#if defined(LUMORA_X86)
bool HasSsse3() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  return has;
}

bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return has;
}
#else
bool HasSsse3() { return false; }
bool HasAvx2() { return false; }
#endif

void BlendFrames(Bitmap& screen, const Bitmap& next, uint8_t p) {
  if (p > 100) p = 100;
  const size_t rowBytes = static_cast<size_t>(next.Width()) * 3;
  // The ends are the old frame as it is and the new one whole.
  if (p == 0) return;
  if (p == 100) {
    for (int y = 0; y < next.Height(); ++y) std::memcpy(screen.Row(y), next.Row(y), rowBytes);
    return;
  }
  const uint32_t keep = 100u - p, take = p;
#if defined(__SSE2__) || defined(LUMORA_X86)
  const uint16_t keepFactor = DivideBy100Factor(keep), takeFactor = DivideBy100Factor(take);
#endif
  for (int y = 0; y < next.Height(); ++y) {
    uint8_t* s = screen.Row(y);
    const uint8_t* n = next.Row(y);
    size_t i = 0;
#if defined(LUMORA_X86)
    if (HasAvx2()) i = BlendAvx2(s, n, rowBytes, keepFactor, takeFactor);
#endif
#if defined(__SSE2__)
    const __m128i kKeep = _mm_set1_epi16(static_cast<short>(keepFactor));
    const __m128i kTake = _mm_set1_epi16(static_cast<short>(takeFactor)), zero = _mm_setzero_si128();
    for (; i + 16 <= rowBytes; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(n + i));
      const __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(a, zero), kKeep),
                                       _mm_mulhi_epu16(_mm_unpacklo_epi8(b, zero), kTake));
      const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(a, zero), kKeep),
                                       _mm_mulhi_epu16(_mm_unpackhi_epi8(b, zero), kTake));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(s + i), _mm_packus_epi16(lo, hi));
    }
#endif
    BlendScalar(s + i, n + i, rowBytes - i, keep, take);
  }
}

namespace {

// The first k in [lo, hi) with pred(k) true, for a predicate false then true along k.
template <typename Pred>
int32_t FirstTrue(int32_t lo, int32_t hi, Pred pred) {
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

#if defined(LUMORA_X86)
// Eight pixels of a swung row at a time, for processors that have AVX2: the same conversions as
// the SSE2 pairs, one gather of four bytes a pixel. The stores reach two pixels past the eight,
// which the caller lets happen only where those pixels are drawn later. The source of a row
// further down (aheadYs, aheadYc) is asked for meanwhile: the slanted reads defeat the
// processor's own prefetching. Returns the next x.
__attribute__((target("avx2"))) int32_t SwingAvx2(uint8_t* out, const uint8_t* pixels, int32_t stride, int32_t last,
                                                  const double* xc, const double* xs, double ys, double yc,
                                                  double aheadYs, double aheadYc, int32_t cx, int32_t cy, int32_t x,
                                                  int32_t end, int32_t spill) {
  const __m256d vys = _mm256_set1_pd(ys), vyc = _mm256_set1_pd(yc);
  const __m256d vays = _mm256_set1_pd(aheadYs), vayc = _mm256_set1_pd(aheadYc);
  const __m256i vcx = _mm256_set1_epi32(cx), vcy = _mm256_set1_epi32(cy), vstride = _mm256_set1_epi32(stride);
  const __m128i vlast = _mm_set1_epi32(last);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                        0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  for (; x + 8 <= end && x + 9 < spill; x += 8) {
    const __m256d xc0 = _mm256_loadu_pd(xc + x), xs0 = _mm256_loadu_pd(xs + x);
    {  // the row ahead: where its first and fourth pixels read
      const __m128i ax = _mm_add_epi32(_mm256_cvtpd_epi32(_mm256_sub_pd(xc0, vays)), _mm256_castsi256_si128(vcx));
      const __m128i ay = _mm_add_epi32(_mm256_cvtpd_epi32(_mm256_add_pd(xs0, vayc)), _mm256_castsi256_si128(vcy));
      __m128i at = _mm_add_epi32(_mm_mullo_epi32(ay, _mm256_castsi256_si128(vstride)), _mm_add_epi32(ax, _mm_add_epi32(ax, ax)));
      at = _mm_min_epi32(_mm_max_epi32(at, _mm_setzero_si128()), vlast);
      _mm_prefetch(reinterpret_cast<const char*>(pixels + _mm_cvtsi128_si32(at)), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(pixels + _mm_extract_epi32(at, 3)), _MM_HINT_T0);
    }
    const __m128i ix0 = _mm256_cvtpd_epi32(_mm256_sub_pd(xc0, vys));
    const __m128i ix1 = _mm256_cvtpd_epi32(_mm256_sub_pd(_mm256_loadu_pd(xc + x + 4), vys));
    const __m128i iy0 = _mm256_cvtpd_epi32(_mm256_add_pd(xs0, vyc));
    const __m128i iy1 = _mm256_cvtpd_epi32(_mm256_add_pd(_mm256_loadu_pd(xs + x + 4), vyc));
    const __m256i sx = _mm256_add_epi32(_mm256_set_m128i(ix1, ix0), vcx);
    const __m256i sy = _mm256_add_epi32(_mm256_set_m128i(iy1, iy0), vcy);
    const __m256i offset = _mm256_add_epi32(_mm256_mullo_epi32(sy, vstride), _mm256_add_epi32(sx, _mm256_add_epi32(sx, sx)));
    const __m256i got = _mm256_shuffle_epi8(_mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), offset, 1), pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm256_castsi256_si128(got));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 12), _mm256_extracti128_si256(got, 1));
  }
  return x;
}
#endif

}  // namespace

void Swinger::Swing(Bitmap& screen, const Bitmap& next, int32_t cx, int32_t cy, double angle) {
  const long double sl = std::sin(static_cast<long double>(angle)), cl = std::cos(static_cast<long double>(angle));
  const double s = static_cast<double>(sl), c = static_cast<double>(cl);
  const int32_t w = std::min(next.Width(), screen.Width()), h = std::min(next.Height(), screen.Height());
  // dx * c and dx * s depend on the column only; each pixel then needs one add per axis.
  xc_.resize(static_cast<size_t>(w));
  xs_.resize(static_cast<size_t>(w));
  for (int32_t x = 0; x < w; ++x) {
    xc_[static_cast<size_t>(x)] = double(x - cx) * c;
    xs_[static_cast<size_t>(x)] = double(x - cx) * s;
  }
  const int32_t sw = w, sh = h;
  const double* xc = xc_.data();
  const double* xs = xs_.data();
  auto sourceX = [&](int32_t x, double ys) { return cx + static_cast<int32_t>(std::lrint(xc[x] - ys)); };
  auto sourceY = [&](int32_t x, double yc) { return cy + static_cast<int32_t>(std::lrint(xs[x] + yc)); };
  if (c < 0 || s < 0) {  // not a turn the transitions make: pixel by pixel
    for (int32_t y = 0; y < h; ++y) {
      const double ys = double(y - cy) * s, yc = double(y - cy) * c;
      uint8_t* out = screen.Row(y);
      for (int32_t x = 0; x < w; ++x) {
        const int32_t sx = sourceX(x, ys), sy = sourceY(x, yc);
        if (static_cast<uint32_t>(sx) < static_cast<uint32_t>(sw) && static_cast<uint32_t>(sy) < static_cast<uint32_t>(sh))
          std::memcpy(out + 3 * x, next.Row(sy) + 3 * sx, 3);
      }
    }
    return;
  }
  // Along a row both source coordinates only grow (the angle lies in the first quarter), so
  // the pixels that land inside the picture form one run; find its ends, row by row.
  runs_.resize(static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    const double ys = double(y - cy) * s, yc = double(y - cy) * c;
    const int32_t begin = std::max(FirstTrue(0, w, [&](int32_t x) { return sourceX(x, ys) >= 0; }),
                                   FirstTrue(0, w, [&](int32_t x) { return sourceY(x, yc) >= 0; }));
    const int32_t end = std::min(FirstTrue(0, w, [&](int32_t x) { return sourceX(x, ys) >= sw; }),
                                 FirstTrue(0, w, [&](int32_t x) { return sourceY(x, yc) >= sh; }));
    runs_[static_cast<size_t>(y)] = {begin, end};
  }
  // A row of the screen reads the picture along a slanted line that crosses a source row, and a
  // memory page, at nearly every pixel. Strips of columns keep what neighbouring rows read
  // within the caches. With AVX2 (gathers, and the rows ahead asked for), strips of 256 columns
  // and 16 rows ahead were best at 1080p and 4K alike (4K: 3.1 -> 1.6 times the floor). Without
  // it, strips of 16 columns on pictures wider than 2560 (4K: 12.6 -> 8.1 ms a frame) and whole
  // rows below (1080p: 1.06 against 1.18 ms).
  const uint8_t* pixels = next.Data();
  const size_t stride = next.Stride();
  const size_t bytes = stride * static_cast<size_t>(next.Height());
#if defined(LUMORA_X86)
  const bool gather = HasAvx2() && bytes < (size_t(1) << 31);  // the gather's offsets are 32-bit
#else
  const bool gather = false;
#endif
  const int32_t kStrip = gather ? 256 : w > 2560 ? 16 : w;
  constexpr int32_t kAhead = 16;
  for (int32_t x0 = 0; x0 < w; x0 += kStrip) {
    const int32_t x1 = std::min(x0 + kStrip, w);
    for (int32_t y = 0; y < h; ++y) {
      const Run run = runs_[static_cast<size_t>(y)];
      const int32_t begin = std::max(run.Begin, x0), end = std::min(run.End, x1);
      if (begin >= end) continue;
      const double ys = double(y - cy) * s, yc = double(y - cy) * c;
      uint8_t* out = screen.Row(y);
      int32_t x = begin;
#if defined(LUMORA_X86)
      if (gather) {
        const double aheadYs = double(y + kAhead - cy) * s, aheadYc = double(y + kAhead - cy) * c;
        x = SwingAvx2(out, pixels, static_cast<int32_t>(stride), static_cast<int32_t>(bytes - 4), xc, xs, ys, yc,
                      aheadYs, aheadYc, cx, cy, x, end, end < run.End ? run.End : end);
      }
#endif
#if defined(__SSE2__)
      // Two pixels at a time; the conversion rounds to nearest, ties to even, as lrint does.
      const __m128d vys = _mm_set1_pd(ys), vyc = _mm_set1_pd(yc);
      // The pair's spare fourth byte may fall on the next strip's first pixel, drawn later.
      const int32_t limit = end < run.End ? end + 1 : end;
      for (; x + 2 < limit; x += 2) {
        const __m128i ix = _mm_cvtpd_epi32(_mm_sub_pd(_mm_loadu_pd(xc + x), vys));
        const __m128i iy = _mm_cvtpd_epi32(_mm_add_pd(_mm_loadu_pd(xs + x), vyc));
        const int32_t sx0 = cx + _mm_cvtsi128_si32(ix), sx1 = cx + _mm_cvtsi128_si32(_mm_srli_si128(ix, 4));
        const int32_t sy0 = cy + _mm_cvtsi128_si32(iy), sy1 = cy + _mm_cvtsi128_si32(_mm_srli_si128(iy, 4));
        // Four bytes at a time: the fourth is rewritten by the next pixel, and bitmaps keep
        // spare bytes after their last pixel.
        std::memcpy(out + 3 * x, pixels + static_cast<size_t>(sy0) * stride + 3 * static_cast<size_t>(sx0), 4);
        std::memcpy(out + 3 * x + 3, pixels + static_cast<size_t>(sy1) * stride + 3 * static_cast<size_t>(sx1), 4);
      }
#endif
      for (; x < end; ++x) {
        const int32_t sx = sourceX(x, ys), sy = sourceY(x, yc);
        std::memcpy(out + 3 * x, pixels + static_cast<size_t>(sy) * stride + 3 * static_cast<size_t>(sx), 3);
      }
    }
  }
}

void TileDraw(Bitmap& canvas, const Rect& r, const Bitmap& graphic, PixelCopier& copier, const Rect& within) {
  if (graphic.Empty()) return;
  const int32_t gw = graphic.Width(), gh = graphic.Height();
  const int32_t rows = r.Height() / gh + 1, columns = r.Width() / gw + 1;
  for (int32_t row = 0; row < rows; ++row)
    for (int32_t column = 0; column < columns; ++column) {
      const Rect tile{r.Left + column * gw, r.Top + row * gh, r.Left + (column + 1) * gw, r.Top + (row + 1) * gh};
      const Rect seen = Intersection(tile, within);
      if (seen.Width() > 0 && seen.Height() > 0) copier.Copy(canvas, tile, graphic, Rect{0, 0, gw, gh}, within);
    }
}

}  // namespace lumora
