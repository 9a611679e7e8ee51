#include "platform/win32/Win32Pictures.h"

#include <windows.h>

#include <optional>
#include <string>

#include "pictures/BmpDecoder.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SaverText.h"
#include "platform/win32/Win32FileSystem.h"

namespace lumora {

namespace {

bool SaneSize(LONG w, LONG h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && int64_t(w) * h <= kMaxPicturePixels;
}

bool LoadIcon(const std::string& path, TColor colour, Bitmap& out) {
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, win32::WidePath(path).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  if (!icon) return false;
  ICONINFO info{};
  bool ok = false;
  if (GetIconInfo(icon, &info)) {
    BITMAP bm{};
    if (info.hbmColor) GetObject(info.hbmColor, sizeof bm, &bm);
    else if (info.hbmMask && GetObject(info.hbmMask, sizeof bm, &bm)) bm.bmHeight /= 2;
    if (SaneSize(bm.bmWidth, bm.bmHeight)) {
      DibCanvas canvas(bm.bmWidth, bm.bmHeight, colour);
      ok = canvas.Valid() && DrawIconEx(canvas.Dc(), 0, 0, icon, bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
      if (ok) canvas.CopyTo(out);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
  return ok;
}

bool PlayMetafile(HENHMETAFILE meta, LONG w, LONG h, TColor colour, Bitmap& out) {
  if (!SaneSize(w, h)) return false;
  DibCanvas canvas(w, h, colour);
  RECT frame{0, 0, w, h};
  const bool ok = canvas.Valid() && PlayEnhMetaFile(canvas.Dc(), meta, &frame);
  if (ok) canvas.CopyTo(out);
  return ok;
}

bool LoadEnhancedMetafile(const std::string& path, TColor colour, Bitmap& out) {
  HENHMETAFILE meta = GetEnhMetaFileW(win32::WidePath(path).c_str());
  if (!meta) return false;
  ENHMETAHEADER header{};
  bool ok = false;
  if (GetEnhMetaFileHeader(meta, sizeof header, &header))
    ok = PlayMetafile(meta, header.rclBounds.right - header.rclBounds.left + 1,
                      header.rclBounds.bottom - header.rclBounds.top + 1, colour, out);
  DeleteEnhMetaFile(meta);
  return ok;
}

// A Windows metafile with the placeable header that gives its size; one without it has no
// size of its own and is refused.
bool LoadWindowsMetafile(const std::string& path, TColor colour, Bitmap& out) {
  bool truncated = false;
  const std::optional<std::string> file = Win32FileSystem().ReadFilePrefix(path, static_cast<size_t>(kMaxPictureFileBytes), truncated);
  if (!file || truncated) return false;
  const std::string& bytes = *file;
  if (bytes.size() < 22 + 18) return false;
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  if (u16(0) != 0xCDD7 || u16(2) != 0x9AC6) return false;
  const int16_t left = static_cast<int16_t>(u16(6)), top = static_cast<int16_t>(u16(8));
  const int16_t right = static_cast<int16_t>(u16(10)), bottom = static_cast<int16_t>(u16(12));
  const uint16_t inch = u16(14);
  if (inch == 0) return false;
  const LONG w = MulDiv(right - left, 96, inch), h = MulDiv(bottom - top, 96, inch);
  HENHMETAFILE meta = SetWinMetaFileBits(static_cast<UINT>(bytes.size() - 22),
                                         reinterpret_cast<const BYTE*>(bytes.data() + 22), nullptr, nullptr);
  if (!meta) return false;
  const bool ok = PlayMetafile(meta, w, h, colour, out);
  DeleteEnhMetaFile(meta);
  return ok;
}

}  // namespace

bool Win32Pictures::Load(const std::string& path, const std::string& ext, TColor colour, Bitmap& out) {
  if (ext == ".ICO") return LoadIcon(path, colour, out);
  if (ext == ".EMF") return LoadEnhancedMetafile(path, colour, out);
  if (ext == ".WMF") return LoadWindowsMetafile(path, colour, out);
  return false;
}

}  // namespace lumora
