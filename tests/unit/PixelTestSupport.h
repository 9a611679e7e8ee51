// Pictures whose pixels encode their own coordinates, so a test can tell where a pixel came from.
#pragma once

#include "slideshow/Bitmap.h"

namespace lumora::test {

// Colour of (x, y): x in the low 11 bits, y in the next 11, and a tag bit for the new picture.
inline TColor Coded(int x, int y, bool tagged) { return x | (y << 11) | (tagged ? 1 << 22 : 0); }
inline int CodedX(TColor c) { return c & 0x7FF; }
inline int CodedY(TColor c) { return (c >> 11) & 0x7FF; }
inline bool CodedTag(TColor c) { return (c >> 22) & 1; }

inline Bitmap CodedPicture(int w, int h, bool tagged) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Coded(x, y, tagged));
  return b;
}

}  // namespace lumora::test
