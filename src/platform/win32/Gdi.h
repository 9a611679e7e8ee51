// Drawing with GDI into the core's bitmaps: a memory device context over a 24-bit top-down
// DIB section, whose rows are laid out as the core's Bitmap rows.
#pragma once

#include <windows.h>

#include "slideshow/Bitmap.h"

namespace lumora {

class DibCanvas {
 public:
  DibCanvas(int width, int height, TColor fill);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  HDC Dc() const { return dc_; }
  void CopyTo(Bitmap& out) const;
  void CopyFrom(const Bitmap& in);
  uint8_t* Row(int y) const { return static_cast<uint8_t*>(bits_) + static_cast<size_t>(y) * Bitmap::StrideFor(width_); }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// The dots an inch a window is drawn at: its monitor's, for a process aware of each monitor's
// scale (Windows 10 and later), else the system's.
uint32_t WindowDpi(HWND window);

}  // namespace lumora
