// What a picture looks like in a few hundred bytes: enough to know the same photo again
// whatever size it was saved at and however it was recompressed (a messenger's copy, a resized
// one), from the small decode that checking a picture makes anyway.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "slideshow/Bitmap.h"

namespace lumora {

inline constexpr int kLookSide = 16;

struct PictureLook {
  uint8_t Grey[kLookSide * kLookSide] = {};  // its luma at 16 x 16, each cell the average of what it covers
  uint8_t Mean[3] = {};  // its average colour, channel by channel
  int32_t Width = 0, Height = 0;  // its own size, as shown
  bool Valid() const { return Width > 0 && Height > 0; }
};

PictureLook LookOf(const Bitmap& small, int32_t ownWidth, int32_t ownHeight);

// How far apart, on average over the cells of the grey, two copies of one photo may be (of 255).
// Tuned on copies resized, recompressed at quality 60 and cropped 2 % on each side (at most
// 5.7 apart) against different photos (13 and more).
inline constexpr int kNearCopyDistance = 8;
// The average distance of the two greys, cell by cell.
double LookDistance(const PictureLook& a, const PictureLook& b);
// Copies of one photo: shapes within 5 %, average colours within 12 steps, greys within
// kNearCopyDistance.
bool NearCopies(const PictureLook& a, const PictureLook& b);

struct LookedPicture {
  PictureLook Look;
  uint64_t Bytes = 0;  // the file's size
  uint64_t Content = 0;  // a hash of its bytes; 0 where unread
};
inline bool SameBytes(const LookedPicture& a, const LookedPicture& b) {
  return a.Content != 0 && a.Bytes == b.Bytes && a.Content == b.Content;
}

// For each picture, the one of its copies that stays (itself when it has none or is that one):
// exact copies and near ones alike; the largest stays, then the one with more bytes, then the
// first.
std::vector<size_t> KeptCopies(const std::vector<LookedPicture>& pictures);

// A hash of a file's bytes for SameBytes (FNV-1a, never 0).
uint64_t ContentHash(const void* data, size_t size);

}  // namespace lumora
