#include "slideshow/Motion.h"

#include <algorithm>
#include <cmath>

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

Rect MotionDestination(int32_t pw, int32_t ph, const Rect& area, bool fill) {
  if (fill || pw <= 0 || ph <= 0) return area;
  const double scale = std::min(static_cast<double>(area.Width()) / pw, static_cast<double>(area.Height()) / ph);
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

void FramingRenderer::MakeTaps(Taps& taps, double origin, double step, int32_t count, int32_t limit) {
  taps.first.resize(static_cast<size_t>(count) * kTaps);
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
      w[t] = static_cast<int32_t>(std::lround(share[t] / sum * 16384));
      total += w[t];
      if (w[t] > w[most]) most = t;
    }
    w[most] += 16384 - total;
    for (int t = 0; t < kTaps; ++t) {
      // Beyond the picture's edge (a pixel at most) the edge pixel stands in.
      const size_t at = kTaps * static_cast<size_t>(i) + static_cast<size_t>(t);
      taps.first[at] = std::clamp(first + t, 0, limit - 1);
      taps.weight[at] = static_cast<uint16_t>(w[t]);
    }
  }
}

void FramingRenderer::Draw(Bitmap& dst, const Rect& destination, const Bitmap& picture, const Framing& framing,
                           double scale) {
  const Rect clip = Intersection(destination, Rect{0, 0, dst.Width(), dst.Height()});
  const int32_t dw = destination.Width(), dh = destination.Height();
  if (clip.Width() <= 0 || clip.Height() <= 0 || picture.Width() <= 0 || picture.Height() <= 0 || framing.W <= 0 ||
      framing.H <= 0)
    return;
  MakeTaps(tx_, framing.X * scale, framing.W * scale / dw, dw, picture.Width());
  MakeTaps(ty_, framing.Y * scale, framing.H * scale / dh, dh, picture.Height());
  const int32_t i0 = clip.Left - destination.Left, i1 = clip.Right - destination.Left;
  for (auto& row : rows_) row.resize(static_cast<size_t>(dw) * 3);
  for (int32_t& r : rowOf_) r = -1;
  // One source row filtered across: the destination's columns, 8.8 fixed point.
  auto across = [&](int32_t sy) -> const uint16_t* {
    const size_t slot = static_cast<size_t>(sy % kTaps);
    uint16_t* out = rows_[slot].data();
    if (rowOf_[slot] == sy) return out;
    rowOf_[slot] = sy;
    const uint8_t* src = picture.Row(sy);
    for (int32_t i = i0; i < i1; ++i) {
      const int32_t* f = &tx_.first[kTaps * static_cast<size_t>(i)];
      const uint16_t* w = &tx_.weight[kTaps * static_cast<size_t>(i)];
      const uint8_t *a = src + 3 * f[0], *b = src + 3 * f[1], *c = src + 3 * f[2];
      for (int ch = 0; ch < 3; ++ch)
        out[3 * i + ch] =
            static_cast<uint16_t>((w[0] * a[ch] + w[1] * b[ch] + w[2] * c[ch] + 32u) >> 6);
    }
    return out;
  };
  for (int32_t y = clip.Top; y < clip.Bottom; ++y) {
    const size_t j = static_cast<size_t>(y - destination.Top);
    const int32_t* f = &ty_.first[kTaps * j];
    const uint16_t* w = &ty_.weight[kTaps * j];
    const uint32_t w0 = w[0], w1 = w[1], w2 = w[2];
    const uint16_t* a = across(f[0]);
    const uint16_t* b = across(f[1]);
    const uint16_t* c = across(f[2]);
    uint8_t* out = dst.Row(y) + 3 * clip.Left;
    for (int32_t k = 3 * i0; k < 3 * i1; ++k)
      *out++ = static_cast<uint8_t>((w0 * a[k] + w1 * b[k] + w2 * c[k] + (1u << 21)) >> 22);
  }
}

}  // namespace lumora
