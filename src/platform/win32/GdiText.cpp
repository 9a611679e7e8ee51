#include "platform/win32/GdiText.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/Gdi.h"
#include "platform/win32/SaverText.h"

namespace lumora {

namespace {

// A font of the size in points on a 96-dots-an-inch screen, selected while it lives.
class SelectedFont {
 public:
  SelectedFont(HDC dc, const TFont& f) : dc_(dc) {
    font_ = CreateFontA(-MulDiv(CaptionPoints(f.Size), 96, 72), 0, 0, 0, f.Bold ? FW_BOLD : FW_NORMAL, f.Italic,
                        f.Underline, f.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.Name.c_str());
    old_ = SelectObject(dc_, font_);
  }
  ~SelectedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

}  // namespace

void GdiText::Measure(const TFont& font, const std::string& text, int32_t& width, int32_t& height) {
  width = height = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  {
    SelectedFont selected(dc, font);
    SIZE size{};
    const std::wstring wide = win32::WideText(text);
    if (GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size)) {
      width = size.cx;
      height = size.cy;
    }
  }
  DeleteDC(dc);
}

void GdiText::Draw(Bitmap& canvas, int32_t x, int32_t y, const TFont& font, const std::string& text) {
  int32_t w = 0, h = 0;
  Measure(font, text, w, h);
  w += h;  // room for an italic overhang
  if (w <= 0 || h <= 0) return;
  // Only the part of the text's box that lies on the canvas is drawn.
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t vw = std::min<int64_t>(int64_t(x) + w, canvas.Width()) - left;
  const int32_t vh = std::min<int64_t>(int64_t(y) + h, canvas.Height()) - top;
  if (vw <= 0 || vh <= 0) return;
  // White text on black gives each pixel's coverage; the font colour is laid on by it.
  DibCanvas mask(vw, vh, 0);
  if (!mask.Valid()) return;
  {
    SelectedFont selected(mask.Dc(), font);
    SetBkMode(mask.Dc(), TRANSPARENT);
    SetTextColor(mask.Dc(), RGB(255, 255, 255));
    const std::wstring wide = win32::WideText(text);
    TextOutW(mask.Dc(), x - left, y - top, wide.c_str(), static_cast<int>(wide.size()));
  }
  GdiFlush();
  const uint8_t cr = static_cast<uint8_t>(font.Colour), cg = static_cast<uint8_t>(font.Colour >> 8),
                cb = static_cast<uint8_t>(font.Colour >> 16);
  for (int32_t row = 0; row < vh; ++row) {
    const uint8_t* m = mask.Row(row);
    uint8_t* out = canvas.Row(top + row);
    for (int32_t col = 0; col < vw; ++col) {
      const int32_t px = left + col;
      const uint32_t a = std::max({m[3 * col], m[3 * col + 1], m[3 * col + 2]});
      if (a == 0) continue;
      uint8_t* p = out + 3 * px;
      p[0] = static_cast<uint8_t>((p[0] * (255 - a) + cb * a) / 255);
      p[1] = static_cast<uint8_t>((p[1] * (255 - a) + cg * a) / 255);
      p[2] = static_cast<uint8_t>((p[2] * (255 - a) + cr * a) / 255);
    }
  }
}

std::string GdiText::MetadataText(const std::string& text) {
  const std::wstring wide = win32::Widen(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() ? text : win32::SaverText(wide);
}

std::string GdiText::FormatTaken(const TakenDate& t) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.Year);
  st.wMonth = static_cast<WORD>(t.Month);
  st.wDay = static_cast<WORD>(t.Day);
  st.wHour = static_cast<WORD>(t.Hour);
  st.wMinute = static_cast<WORD>(t.Minute);
  st.wSecond = static_cast<WORD>(std::min(t.Second, 59));
  wchar_t date[128], time[64];
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128) ||
      !GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64))
    return TextRenderer::FormatTaken(t);
  return win32::SaverText(std::wstring(date) + L" " + time);
}

}  // namespace lumora
