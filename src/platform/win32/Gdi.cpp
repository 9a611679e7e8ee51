/*
 * Lets GDI draw into memory whose pixels the core can read and write row by row, and finds the dpi
 * a window is drawn at. CopyFrom and CopyTo carry pixels between that memory and a core bitmap.
 */
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <cstring>

namespace lumora {

DibCanvas::DibCanvas(int width, int height, TColor fill) : width_(width), height_(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, as the core's rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  // Any failure leaves bits_ null, so callers must check Valid() before using rows or copies.
  if (!dc_) return;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (!bitmap_) {
    bits_ = nullptr;
    return;
  }
  old_ = SelectObject(dc_, bitmap_);
  RECT all{0, 0, width, height};
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(fill & 0xFFFFFF));
  FillRect(dc_, &all, brush);
  DeleteObject(brush);
}

DibCanvas::~DibCanvas() {
  // A bitmap cannot be deleted while selected, so the original goes back first.
  if (old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void DibCanvas::CopyTo(Bitmap& out) const {
  // GDI may still hold batched drawing; flushing completes it before the pixels are read.
  GdiFlush();
  out = Bitmap(width_, height_);
  for (int y = 0; y < height_; ++y) CopyPixels(out.Row(y), Row(y), width_);
}

void DibCanvas::CopyFrom(const Bitmap& in) {
  GdiFlush();
  // Copies only the overlap of the two sizes.
  for (int y = 0; y < height_ && y < in.Height(); ++y) CopyPixels(Row(y), in.Row(y), std::min(width_, in.Width()));
}

uint32_t WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up at run time, because older Windows lacks the function.
  static const auto forWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  if (forWindow && window)
    if (const UINT dpi = forWindow(window)) return dpi;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<uint32_t>(dpi) : 96;
}

}  // namespace lumora
