#include "pictures/PictureLook.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <numeric>
#include <tuple>

namespace lumora {

namespace {

size_t Root(std::vector<size_t>& parent, size_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

int Brightness(const PictureLook& l) { return l.Mean[0] + l.Mean[1] + l.Mean[2]; }

// The luma's 4 x 4 blocks' sums (of 16 cells each). Two lumas' blocks are no further apart than
// their cells (the sum of the blocks' differences is at most the sum of the cells'), so pictures
// whose blocks are too far apart are no copies: 16 sums compared instead of 256 cells.
using Blocks = std::array<uint16_t, 16>;
Blocks BlocksOf(const PictureLook& l) {
  Blocks b{};
  for (int y = 0; y < kLookSide; ++y)
    for (int x = 0; x < kLookSide; ++x) b[(y / 4) * 4 + x / 4] += l.Grey[y * kLookSide + x];
  return b;
}
bool BlocksNear(const Blocks& a, const Blocks& b) {
  int sum = 0;
  for (size_t k = 0; k < a.size(); ++k) sum += std::abs(int(a[k]) - int(b[k]));
  return sum <= kNearCopyDistance * kLookSide * kLookSide;
}

}  // namespace

PictureLook LookOf(const Bitmap& small, int32_t ownWidth, int32_t ownHeight) {
  PictureLook look;
  const int w = small.Width(), h = small.Height();
  if (w <= 0 || h <= 0) return look;
  look.Width = ownWidth;
  look.Height = ownHeight;
  uint64_t sums[3] = {};
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = small.Row(y);
    for (int x = 0; x < w; ++x, p += 3)
      for (int k = 0; k < 3; ++k) sums[k] += p[k];
  }
  for (int k = 0; k < 3; ++k) look.Mean[k] = static_cast<uint8_t>(sums[k] / (uint64_t(w) * h));
  // Each cell the average of the pixels it covers, at least one (a picture smaller than the grid
  // repeats its pixels).
  for (int j = 0; j < kLookSide; ++j) {
    const int y0 = j * h / kLookSide, y1 = std::max(y0 + 1, (j + 1) * h / kLookSide);
    for (int i = 0; i < kLookSide; ++i) {
      const int x0 = i * w / kLookSide, x1 = std::max(x0 + 1, (i + 1) * w / kLookSide);
      uint64_t sum = 0;
      for (int y = y0; y < y1; ++y) {
        const uint8_t* p = small.Row(y) + 3 * x0;
        for (int x = x0; x < x1; ++x, p += 3) sum += 29u * p[0] + 150u * p[1] + 77u * p[2];  // luma of B, G, R
      }
      const uint64_t n = 256 * uint64_t(y1 - y0) * uint64_t(x1 - x0);
      look.Grey[j * kLookSide + i] = static_cast<uint8_t>((sum + n / 2) / n);
    }
  }
  return look;
}

// The sum of the two lumas' differences, cell by cell, row by row; a sum past `most` is given
// as soon as a row takes it there (most pairs, at once).
static int GreyDifference(const PictureLook& a, const PictureLook& b, int most) {
  int sum = 0;
  for (int row = 0; row < kLookSide && sum <= most; ++row)
    for (int k = row * kLookSide; k < (row + 1) * kLookSide; ++k) sum += std::abs(int(a.Grey[k]) - int(b.Grey[k]));
  return sum;
}

double LookDistance(const PictureLook& a, const PictureLook& b) {
  return double(GreyDifference(a, b, INT_MAX)) / (kLookSide * kLookSide);
}

bool NearCopies(const PictureLook& a, const PictureLook& b) {
  if (!a.Valid() || !b.Valid()) return false;
  const double shapeA = double(a.Width) / a.Height, shapeB = double(b.Width) / b.Height;
  if (std::max(shapeA, shapeB) / std::min(shapeA, shapeB) > 1.05) return false;
  for (int k = 0; k < 3; ++k)
    if (std::abs(int(a.Mean[k]) - int(b.Mean[k])) > 12) return false;
  constexpr int kMost = kNearCopyDistance * kLookSide * kLookSide;
  return GreyDifference(a, b, kMost) <= kMost;
}

std::vector<size_t> KeptCopies(const std::vector<LookedPicture>& pictures) {
  const size_t n = pictures.size();
  std::vector<size_t> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Near copies are within 36 steps of brightness (12 a channel): each is compared only with
  // those of its brightness or a little brighter; exact copies, by their bytes.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return Brightness(pictures[a].Look) < Brightness(pictures[b].Look); });
  // What the comparisons read, side by side in the order of brightness: the window of a picture
  // is read from memory at the speed of a scan.
  struct Brief {
    int bright;
    float shape;
    uint8_t mean[3];
    Blocks blocks;
  };
  std::vector<Brief> brief(n);
  for (size_t i = 0; i < n; ++i) {
    const PictureLook& l = pictures[order[i]].Look;
    brief[i] = {Brightness(l), l.Valid() ? float(l.Width) / float(l.Height) : 0.0f, {l.Mean[0], l.Mean[1], l.Mean[2]},
                BlocksOf(l)};
  }
  for (size_t i = 0; i < n; ++i) {
    const Brief& x = brief[i];
    if (x.shape == 0) continue;
    for (size_t j = i + 1; j < n && brief[j].bright - x.bright <= 36; ++j) {
      const Brief& y = brief[j];
      if (y.shape == 0 || std::max(x.shape, y.shape) > 1.06f * std::min(x.shape, y.shape)) continue;
      if (std::abs(x.mean[0] - y.mean[0]) > 12 || std::abs(x.mean[1] - y.mean[1]) > 12 ||
          std::abs(x.mean[2] - y.mean[2]) > 12 || !BlocksNear(x.blocks, y.blocks))
        continue;
      if (NearCopies(pictures[order[i]].Look, pictures[order[j]].Look))
        parent[Root(parent, order[j])] = Root(parent, order[i]);
    }
  }
  std::vector<size_t> byBytes(n);
  std::iota(byBytes.begin(), byBytes.end(), 0);
  std::sort(byBytes.begin(), byBytes.end(), [&](size_t a, size_t b) {
    return std::tie(pictures[a].Bytes, pictures[a].Content) < std::tie(pictures[b].Bytes, pictures[b].Content);
  });
  for (size_t i = 1; i < n; ++i)
    if (SameBytes(pictures[byBytes[i - 1]], pictures[byBytes[i]]))
      parent[Root(parent, byBytes[i])] = Root(parent, byBytes[i - 1]);
  // The one of each group that stays.
  const auto better = [&](size_t a, size_t b) {
    const PictureLook &x = pictures[a].Look, &y = pictures[b].Look;
    const int64_t px = int64_t(x.Width) * x.Height, py = int64_t(y.Width) * y.Height;
    if (px != py) return px > py;
    if (pictures[a].Bytes != pictures[b].Bytes) return pictures[a].Bytes > pictures[b].Bytes;
    return a < b;
  };
  std::vector<size_t> best(n, SIZE_MAX);
  for (size_t i = 0; i < n; ++i) {
    size_t& b = best[Root(parent, i)];
    if (b == SIZE_MAX || better(i, b)) b = i;
  }
  std::vector<size_t> kept(n);
  for (size_t i = 0; i < n; ++i) kept[i] = best[Root(parent, i)];
  return kept;
}

uint64_t ContentHash(const void* data, size_t size) {
  uint64_t hash = 14695981039346656037ull;
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash ? hash : 1;
}

}  // namespace lumora
