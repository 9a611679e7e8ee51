// The saver's text on Windows: data files hold the ANSI code page, names the system lists may
// hold any character. A name is kept in the code page when every character of it is there (so
// it matches what data files say of it), otherwise as UTF-8; each part of a path is read back
// the same way. Header-only: the MP3 library opens its files by the same rule.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace lumora::win32 {

inline std::wstring Widen(std::string_view s, UINT codePage, DWORD flags = 0) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(codePage, flags, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, flags, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// False when some character has no exact form in the code page.
inline bool Narrow(std::wstring_view w, UINT codePage, std::string& out) {
  out.clear();
  if (w.empty()) return true;
  BOOL usedDefault = FALSE;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* defaulted = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const int n = WideCharToMultiByte(codePage, flags, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                                    defaulted);
  if (n <= 0 || usedDefault) return false;
  out.resize(static_cast<size_t>(n));
  WideCharToMultiByte(codePage, flags, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, defaulted);
  return !usedDefault;
}

// A name the system gave, as the saver keeps it.
inline std::string SaverText(std::wstring_view w) {
  std::string out;
  if (Narrow(w, CP_ACP, out)) return out;
  Narrow(w, CP_UTF8, out);
  return out;
}

// One piece of saver text (a name, a caption) for the wide calls. UTF-8 is taken as UTF-8 only
// where the code page could not have held it: an ANSI name whose bytes happen to form UTF-8
// would decode to characters the code page has.
inline std::wstring WideText(std::string_view s) {
  bool ascii = true;
  for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::wstring(s.begin(), s.end());
  std::wstring utf8 = Widen(s, CP_UTF8, MB_ERR_INVALID_CHARS);
  std::string inCodePage;
  if (!utf8.empty() && !Narrow(utf8, CP_ACP, inCodePage)) return utf8;
  return Widen(s, CP_ACP);
}

// A path, part by part: a folder from a data file and a listed name may differ in form.
inline std::wstring WidePath(std::string_view path) {
  std::wstring out;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = path.size();
    out += WideText(path.substr(at, end - at));
    if (end < path.size()) out += path[end] == '/' ? L'/' : L'\\';
    at = end + 1;
  }
  return out;
}

}  // namespace lumora::win32
