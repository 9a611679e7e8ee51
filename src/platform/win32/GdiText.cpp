/*
 * Measures and draws caption text through GDI, and words dates and country names as the user's
 * Windows settings have them. Draw takes the text's size from Measure, renders white glyphs into a
 * black mask and blends the font colour into the canvas by the mask's brightness. Both date
 * methods get their words from TakenWide and differ in encoding; where Windows has no words, the
 * base class's form stands in.
 */
#include "platform/win32/GdiText.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/Gdi.h"
#include "platform/win32/SaverText.h"

namespace lumora {

namespace {

// A font of the size in points on a screen of the font's dots an inch, selected while it lives.
class SelectedFont {
 public:
  SelectedFont(HDC dc, const TFont& f) : dc_(dc) {
    // The height is negative to ask for the glyphs' own height without the internal leading.
    // Twelve points at 96 dots an inch give -16.
    font_ = CreateFontA(-MulDiv(CaptionPoints(f.Size, f.Dpi), CaptionDpi(f.Dpi), 72), 0, 0, 0, f.Bold ? FW_BOLD : FW_NORMAL, f.Italic,
                        f.Underline, f.StrikeOut, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, f.Name.c_str());
    old_ = SelectObject(dc_, font_);
  }
  ~SelectedFont() {
    // The old object goes back first, so the font is no longer selected when it is deleted.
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
  // A failure below leaves 0 by 0, which makes Draw return without drawing.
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
  // The sum is taken in 64 bits so a far-off x cannot overflow. A box 220 wide at x = -30 on a
  // canvas 100 wide gives min(190, 100) - 0 = 100 columns; a box wholly past an edge gives zero or
  // less and is dropped.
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
    // The offsets are zero or negative: at x = -30 the mask's first column holds the text's column
    // 30.
    TextOutW(mask.Dc(), x - left, y - top, wide.c_str(), static_cast<int>(wide.size()));
  }
  // GDI may batch its calls; the flush finishes the text before the pixels are read straight from
  // memory.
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
      // At coverage 51 a blue of 100 under a font blue of 200 becomes (100 * 204 + 200 * 51) / 255
      // = 120; at 255 the font colour replaces it.
      p[0] = static_cast<uint8_t>((p[0] * (255 - a) + cb * a) / 255);
      p[1] = static_cast<uint8_t>((p[1] * (255 - a) + cg * a) / 255);
      p[2] = static_cast<uint8_t>((p[2] * (255 - a) + cr * a) / 255);
    }
  }
}

std::string GdiText::MetadataText(const std::string& text) {
  // Invalid UTF-8 widens to nothing, and the text is then returned as it came.
  const std::wstring wide = win32::Widen(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  return wide.empty() ? text : win32::SaverText(wide);
}

namespace {

// The user's words for the date; empty where the system has none.
std::wstring TakenWide(const TakenDate& t, int form) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(t.Year);
  st.wMonth = static_cast<WORD>(t.Month);
  st.wDay = static_cast<WORD>(t.Day);
  st.wHour = static_cast<WORD>(t.Hour);
  st.wMinute = static_cast<WORD>(t.Minute);
  // SYSTEMTIME ends at second 59, so a leap second's 60 is lowered to fit.
  st.wSecond = static_cast<WORD>(std::min(t.Second, 59));
  wchar_t date[128], time[64];
  if (form >= kTakenFullDate && form <= kTakenYear) {
    // The user's long date and year-and-month forms; the year alone as the year's digits.
    const DWORD flags = form == kTakenFullDate ? DATE_LONGDATE : form == kTakenMonthAndYear ? DATE_YEARMONTH : 0;
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, flags, &st, form == kTakenYear ? L"yyyy" : nullptr, date, 128)) return {};
    return date;
  }
  if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128) ||
      !GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64))
    return {};
  return std::wstring(date) + L" " + time;
}

std::string Utf8(const std::wstring& w) {
  std::string out;
  win32::Narrow(w, CP_UTF8, out);
  return out;
}

}  // namespace

std::string GdiText::FormatTaken(const TakenDate& t, int form) {
  const std::wstring words = TakenWide(t, form);
  return words.empty() ? TextRenderer::FormatTaken(t, form) : win32::SaverText(words);
}

// Unlike in FormatTaken, the system's words stay UTF-8 here even where the code page holds them.
std::string GdiText::TakenWords(const TakenDate& t, int form) {
  const std::wstring words = TakenWide(t, form);
  return words.empty() ? TextRenderer::FormatTaken(t, form) : Utf8(words);
}

// Windows 10 (1709) and later name countries in the user's language; before, the English name.
std::string GdiText::CountryName(const std::string& code, const std::string& english) {
  using GeoInfoEx = int(WINAPI*)(PWSTR, GEOTYPE, PWSTR, int);
  static const auto geoInfo =
      reinterpret_cast<GeoInfoEx>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetGeoInfoEx")));
  if (!geoInfo || code.size() != 2) return english;
  wchar_t location[3] = {wchar_t(code[0]), wchar_t(code[1]), 0}, name[128];
  // A return of 0 is a failure and 1 has room for the terminator alone, so both keep the English
  // name.
  if (geoInfo(location, GEO_FRIENDLYNAME, name, 128) <= 1) return english;
  const std::string words = Utf8(name);
  return words.empty() ? english : words;
}

}  // namespace lumora
