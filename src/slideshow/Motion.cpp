#include "slideshow/Motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "slideshow/PixelOps.h"
#include "slideshow/Random.h"

namespace lumora {

namespace {

// The share of the time at each end over which the pace eases in or out.
constexpr double kEase = 0.12;

// The largest rectangle of the destination's shape inside a pw x ph picture.
void LargestFraming(int32_t pw, int32_t ph, int32_t dw, int32_t dh, double& w, double& h) {
  const double aspect = static_cast<double>(dw) / dh;
  if (static_cast<double>(pw) / ph > aspect) {
    h = ph;
    w = ph * aspect;
  } else {
    w = pw;
    h = pw / aspect;
  }
}

}  // namespace

Rect MotionDestination(int32_t pw, int32_t ph, const Rect& area, bool fill, bool enlarge) {
  if (fill || pw <= 0 || ph <= 0) return area;
  double scale = std::min(static_cast<double>(area.Width()) / pw, static_cast<double>(area.Height()) / ph);
  if (!enlarge) scale = std::min(scale, 1.0);
  const int32_t w = std::clamp(static_cast<int32_t>(std::lround(pw * scale)), 1, std::max(area.Width(), 1));
  const int32_t h = std::clamp(static_cast<int32_t>(std::lround(ph * scale)), 1, std::max(area.Height(), 1));
  const int32_t left = area.Left + (area.Width() - w) / 2, top = area.Top + (area.Height() - h) / 2;
  return {left, top, left + w, top + h};
}

MotionPath::MotionPath(int32_t pw, int32_t ph, const Rect& destination, int32_t zoomPercent, uint32_t seed)
    : destination_(destination) {
  if (pw <= 0 || ph <= 0 || destination.Width() <= 0 || destination.Height() <= 0) return;
  double bigW = 0, bigH = 0;
  LargestFraming(pw, ph, destination.Width(), destination.Height(), bigW, bigH);
  const double keep = 1 - std::clamp(zoomPercent, kMotionZoomMin, kMotionZoomMax) / 100.0;
  const double smallW = bigW * keep, smallH = bigH * keep;

  RandomSource random(seed);
  const bool zoomIn = random(2) == 0;
  // Each framing's place as a share of the room it leaves in the picture on each axis.
  double bigU = 0.5, bigV = 0.5, smallU = 0.5, smallV = 0.5;
  if (pw - bigW >= 1 || ph - bigH >= 1) {
    // Of another shape than the destination: along the long side, from end to end (a
    // portrait from its top down); across it, the closer framing keeps to one side or the middle.
    const bool across = pw - bigW >= 1;
    const double from = across && random(2) ? 1 : 0;
    const double side = random(3) / 2.0;
    double& startAlong = across ? (zoomIn ? bigU : smallU) : (zoomIn ? bigV : smallV);
    double& endAlong = across ? (zoomIn ? smallU : bigU) : (zoomIn ? smallV : bigV);
    startAlong = from;
    endAlong = 1 - from;
    (across ? smallV : smallU) = side;
  } else {
    // Of its shape: towards (or from) a corner or the middle of a side.
    static constexpr double kAnchors[8][2] = {{0, 0}, {0.5, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {0.5, 1}, {1, 1}};
    const int a = random(8);
    smallU = kAnchors[a][0];
    smallV = kAnchors[a][1];
  }
  const Framing big{bigU * (pw - bigW), bigV * (ph - bigH), bigW, bigH};
  const Framing small{smallU * (pw - smallW), smallV * (ph - smallH), smallW, smallH};
  start_ = zoomIn ? big : small;
  end_ = zoomIn ? small : big;
}

double MotionPath::Eased(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The pace rises evenly to its full speed over the first share, holds, and falls over the last.
  const double speed = 1 / (1 - kEase);
  if (t < kEase) return speed * t * t / (2 * kEase);
  if (t > 1 - kEase) return 1 - speed * (1 - t) * (1 - t) / (2 * kEase);
  return speed * (t - kEase / 2);
}

Framing MotionPath::At(double t) const {
  // All four edges on one eased share: every framing between two inside the picture is inside
  // it, and a point of the picture moves one way across the screen.
  const double a = Eased(t);
  return {start_.X + a * (end_.X - start_.X), start_.Y + a * (end_.Y - start_.Y), start_.W + a * (end_.W - start_.W),
          start_.H + a * (end_.H - start_.H)};
}

void MotionKeptSize(int32_t ownW, int32_t ownH, int32_t dw, int32_t dh, int32_t zoomPercent, int32_t& keptW,
                    int32_t& keptH) {
  keptW = ownW;
  keptH = ownH;
  if (ownW <= 0 || ownH <= 0 || dw <= 0 || dh <= 0) return;
  double bigW = 0, bigH = 0;
  LargestFraming(ownW, ownH, dw, dh, bigW, bigH);
  const double keep = 1 - std::clamp(zoomPercent, kMotionZoomMin, kMotionZoomMax) / 100.0;
  // The closest framing pixel for pixel, the farthest at most a pixel and a half a pixel.
  const double k = std::min({1.0, dw / (bigW * keep), kMaxStep * dw / bigW});
  keptW = std::max(1, static_cast<int32_t>(std::lround(ownW * k)));
  keptH = std::max(1, static_cast<int32_t>(std::lround(ownH * k)));
}

void FramingRenderer::MakeTaps(Taps& taps, double origin, double step, int32_t count) {
  taps.first.resize(static_cast<size_t>(count));
  taps.weight.resize(static_cast<size_t>(count) * kTaps);
  // Each pixel blends the picture's pixels around its centre by a tent a pixel wide each way
  // (the linear blend of the two nearest; a framing on whole pixels copies them) or, shrinking,
  // a step wide each way: tents a step apart add up to about one everywhere, so that a detail
  // smaller than a pixel moves by fractions of one instead of jumping from pixel to pixel.
  const double r = std::clamp(step, 1.0, kMaxStep);
  for (int32_t i = 0; i < count; ++i) {
    const double centre = origin + (i + 0.5) * step;
    // The first pixel whose centre lies within the tent.
    const int32_t first = static_cast<int32_t>(std::floor(centre - r - 0.5)) + 1;
    double share[kTaps], sum = 0;
    for (int t = 0; t < kTaps; ++t) sum += share[t] = std::max(0.0, 1 - std::abs(first + t + 0.5 - centre) / r);
    int32_t w[kTaps], total = 0, most = 0;
    for (int t = 0; t < kTaps; ++t) {
      w[t] = static_cast<int32_t>(std::lround(share[t] / sum * kOne));
      total += w[t];
      if (w[t] > w[most]) most = t;
    }
    w[most] += kOne - total;
    taps.first[static_cast<size_t>(i)] = first;
    for (int t = 0; t < kTaps; ++t) taps.weight[kTaps * static_cast<size_t>(i) + static_cast<size_t>(t)] = static_cast<uint8_t>(w[t]);
  }
}

namespace {

// t := (w0 a + w1 b + w2 c) / 128 over n bytes.
void BlendRowsBytes(uint8_t* t, const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t w0, uint8_t w1,
                    uint8_t w2, size_t n) {
  for (size_t k = 0; k < n; ++k) t[k] = static_cast<uint8_t>((w0 * a[k] + w1 * b[k] + w2 * c[k] + 64) >> 7);
}

// The same, sixteen at a time where there is SSE2.
void BlendRows(uint8_t* t, const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t w0, uint8_t w1, uint8_t w2,
               size_t n) {
  size_t k = 0;
#if defined(__SSE2__)
  const __m128i k0 = _mm_set1_epi16(w0), k1 = _mm_set1_epi16(w1), k2 = _mm_set1_epi16(w2), zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(64);
  for (; k + 16 <= n; k += 16) {
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + k));
    const __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), k0),
                                                   _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), k1)),
                                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vc, zero), k2), half));
    const __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), k0),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), k1)),
                                     _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vc, zero), k2), half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + k), _mm_packus_epi16(_mm_srli_epi16(lo, 7), _mm_srli_epi16(hi, 7)));
  }
#endif
  BlendRowsBytes(t + k, a + k, b + k, c + k, w0, w1, w2, n - k);
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Five pixels a step: each tap's fifteen bytes gathered by one shuffle of the 32 bytes from the
// step's offset (the next tap's from three bytes on), weighted and summed in 16 bits.
__attribute__((target("ssse3"))) void AcrossSteps(uint8_t* out, const uint8_t* row, const int32_t* offsets,
                                                  const uint8_t* shuffles, const uint16_t* weights, size_t steps) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(64);
  for (size_t g = 0; g < steps; ++g) {
    const __m128i loOrder = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffles + 32 * g));
    const __m128i hiOrder = _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffles + 32 * g + 16));
    __m128i lo = half, hi = half;
    for (int t = 0; t < 3; ++t) {
      const uint8_t* from = row + offsets[g] + 3 * t;
      const __m128i bytes =
          _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), loOrder),
                       _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), hiOrder));
      const uint16_t* w = weights + 48 * g + 16 * t;
      lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
      hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15 * g), _mm_packus_epi16(_mm_srli_epi16(lo, 7), _mm_srli_epi16(hi, 7)));
  }
}

// Sixteen bytes from a, sixteen from b.
__attribute__((target("avx2"), always_inline)) inline __m256i Two(const void* a, const void* b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(static_cast<const __m128i*>(a))),
                                 _mm_loadu_si128(static_cast<const __m128i*>(b)), 1);
}

// The same, two steps at once: one in each half of the 256-bit registers (the shuffles work
// within halves).
__attribute__((target("avx2"))) size_t AcrossStepPairs(uint8_t* out, const uint8_t* row, const int32_t* offsets,
                                                       const uint8_t* shuffles, const uint16_t* weights, size_t steps) {
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(64);
  size_t g = 0;
  for (; g + 2 <= steps; g += 2) {
    const uint8_t* order = shuffles + 32 * g;
    const __m256i loOrder = Two(order, order + 32), hiOrder = Two(order + 16, order + 48);
    __m256i lo = half, hi = half;
    for (int t = 0; t < 3; ++t) {
      const uint8_t *a = row + offsets[g] + 3 * t, *b = row + offsets[g + 1] + 3 * t;
      const __m256i bytes = _mm256_or_si256(_mm256_shuffle_epi8(Two(a, b), loOrder),
                                            _mm256_shuffle_epi8(Two(a + 16, b + 16), hiOrder));
      // Lanes 0-7 and 8-15 of each step's weights, paired as the unpacking pairs the bytes.
      const uint16_t *wa = weights + 48 * g + 16 * t, *wb = wa + 48;
      lo = _mm256_add_epi16(lo, _mm256_mullo_epi16(_mm256_unpacklo_epi8(bytes, zero),
                                                   Two(wa, wb)));
      hi = _mm256_add_epi16(hi, _mm256_mullo_epi16(_mm256_unpackhi_epi8(bytes, zero),
                                                   Two(wa + 8, wb + 8)));
    }
    const __m256i packed = _mm256_packus_epi16(_mm256_srli_epi16(lo, 7), _mm256_srli_epi16(hi, 7));
    // The second step's bytes go after the first's fifteen (over its sixteenth).
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15 * g), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 15 * g + 15), _mm256_extracti128_si256(packed, 1));
  }
  return g;
}

// t := (w0 a + w1 b + w2 c) / 128, thirty-two bytes at a time; returns the bytes done.
__attribute__((target("avx2"))) size_t BlendRowsAvx2(uint8_t* t, const uint8_t* a, const uint8_t* b, const uint8_t* c,
                                                     uint8_t w0, uint8_t w1, uint8_t w2, size_t n) {
  const __m256i k0 = _mm256_set1_epi16(w0), k1 = _mm256_set1_epi16(w1), k2 = _mm256_set1_epi16(w2);
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(64);
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
    const __m256i vb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
    const __m256i vc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + k));
    const __m256i lo = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(va, zero), k0),
                                                         _mm256_mullo_epi16(_mm256_unpacklo_epi8(vb, zero), k1)),
                                        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(vc, zero), k2), half));
    const __m256i hi = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(va, zero), k0),
                                                         _mm256_mullo_epi16(_mm256_unpackhi_epi8(vb, zero), k1)),
                                        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(vc, zero), k2), half));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + k),
                        _mm256_packus_epi16(_mm256_srli_epi16(lo, 7), _mm256_srli_epi16(hi, 7)));
  }
  return k;
}

}  // namespace
#endif

void FramingRenderer::Draw(Bitmap& dst, const Rect& destination, const Bitmap& picture, const Framing& framing,
                           double scale, const Rect& within) {
  const Rect clip = Intersection(Intersection(destination, within), Rect{0, 0, dst.Width(), dst.Height()});
  const int32_t dw = destination.Width(), dh = destination.Height();
  const int32_t pw = picture.Width(), ph = picture.Height();
  if (clip.Width() <= 0 || clip.Height() <= 0 || pw <= 0 || ph <= 0 || framing.W <= 0 || framing.H <= 0) return;
  MakeTaps(tx_, framing.X * scale, framing.W * scale / dw, dw);
  MakeTaps(ty_, framing.Y * scale, framing.H * scale / dh, dh);
  const int32_t i0 = clip.Left - destination.Left, i1 = clip.Right - destination.Left, count = i1 - i0;
  // The picture's columns the drawn ones blend (a tent reaches a pixel past the picture's
  // edge at most, where the edge pixel stands in), blended down into one row a row.
  const int32_t lo = tx_.first[static_cast<size_t>(i0)], hi = tx_.first[static_cast<size_t>(i1 - 1)] + kTaps;
  const int32_t inLo = std::clamp(lo, 0, pw), inHi = std::clamp(hi, inLo, pw);
  row_.assign(3 * static_cast<size_t>(hi - lo) + 64, 0);

  // Per step of five pixels: where its bytes start in the row, its shuffle, its weights.
  size_t steps = 0;
#if defined(__x86_64__) || defined(__i386__)
  const bool avx2 = HasAvx2();
  if (HasSsse3()) {
    stepOffset_.clear();
    stepShuffle_.clear();
    stepWeight_.clear();
    for (int32_t i = 0; i + 5 < count; i += 5) {
      const int32_t base = 3 * (tx_.first[static_cast<size_t>(i0 + i)] - lo);
      if (3 * (tx_.first[static_cast<size_t>(i0 + i + 4)] - lo) + 2 - base >= 32) break;
      stepOffset_.push_back(base);
      for (int32_t half = 0; half < 32; half += 16) {
        for (int32_t j = 0; j < 15; ++j) {
          const int32_t at = 3 * (tx_.first[static_cast<size_t>(i0 + i + j / 3)] - lo) + j % 3 - base - half;
          stepShuffle_.push_back(at >= 0 && at < 16 ? static_cast<uint8_t>(at) : 0x80);
        }
        stepShuffle_.push_back(0x80);
      }
      for (int t = 0; t < kTaps; ++t) {
        for (int32_t j = 0; j < 15; ++j) stepWeight_.push_back(tx_.weight[kTaps * static_cast<size_t>(i0 + i + j / 3) + static_cast<size_t>(t)]);
        stepWeight_.push_back(0);
      }
    }
    steps = stepOffset_.size();
  }
#endif

  for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
    const size_t j = static_cast<size_t>(y - destination.Top);
    const int32_t f = ty_.first[j];
    const uint8_t* w = &ty_.weight[kTaps * j];
    auto source = [&](int t) { return picture.Row(std::clamp(f + t, 0, ph - 1)) + 3 * inLo; };
    uint8_t* blended = row_.data() + 3 * (inLo - lo);
    const uint8_t *a = source(0), *b = source(1), *c = source(2);
    const size_t bytes = 3 * static_cast<size_t>(inHi - inLo);
    size_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (avx2) done = BlendRowsAvx2(blended, a, b, c, w[0], w[1], w[2], bytes);
#endif
    BlendRows(blended + done, a + done, b + done, c + done, w[0], w[1], w[2], bytes - done);
    for (int32_t x = lo; x < inLo; ++x) std::memcpy(&row_[3 * static_cast<size_t>(x - lo)], blended, 3);
    for (int32_t x = inHi; x < hi; ++x)
      std::memcpy(&row_[3 * static_cast<size_t>(x - lo)], blended + 3 * static_cast<size_t>(inHi - inLo - 1), 3);

    uint8_t* out = dst.Row(y) + 3 * clip.Left;
    int32_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (steps) {
      const size_t paired = avx2 ? AcrossStepPairs(out, row_.data(), stepOffset_.data(), stepShuffle_.data(),
                                                   stepWeight_.data(), steps)
                                 : 0;
      AcrossSteps(out + 15 * paired, row_.data(), stepOffset_.data() + paired, stepShuffle_.data() + 32 * paired,
                  stepWeight_.data() + 48 * paired, steps - paired);
      i = static_cast<int32_t>(5 * steps);
    }
#endif
    for (; i < count; ++i) {
      const uint8_t* p = &row_[3 * static_cast<size_t>(tx_.first[static_cast<size_t>(i0 + i)] - lo)];
      const uint8_t* wx = &tx_.weight[kTaps * static_cast<size_t>(i0 + i)];
      for (int ch = 0; ch < 3; ++ch)
        out[3 * i + ch] = static_cast<uint8_t>((wx[0] * p[ch] + wx[1] * p[3 + ch] + wx[2] * p[6 + ch] + 64) >> 7);
    }
  }
}

}  // namespace lumora
