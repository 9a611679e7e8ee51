// The saver's text on Windows: data files hold the ANSI code page, names the system lists may
// hold any character. A name is kept in the code page when every character of it is there (so
// it matches what data files say of it), otherwise as UTF-8; each part of a path is read back
// the same way. Header-only: the MP3 library opens its files by the same rule.
#pragma once

#include <windows.h>

#include <algorithm>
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

// True where the text is UTF-8 with characters the code page could not have held: an ANSI
// name whose bytes happen to form UTF-8 would decode to characters the code page has.
inline bool Utf8BeyondCodePage(std::string_view s) {
  std::wstring utf8 = Widen(s, CP_UTF8, MB_ERR_INVALID_CHARS);
  std::string inCodePage;
  return !utf8.empty() && !Narrow(utf8, CP_ACP, inCodePage);
}

inline bool Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// One piece of saver text (a name, a caption) for the wide calls.
inline std::wstring WideText(std::string_view s) {
  if (Ascii(s)) return std::wstring(s.begin(), s.end());
  if (Utf8BeyondCodePage(s)) return Widen(s, CP_UTF8, MB_ERR_INVALID_CHARS);
  return Widen(s, CP_ACP);
}

// A path, part by part: a folder from a data file and a listed name may differ in form. In the
// double-byte code pages (932, 936, 949, 950) byte 0x5C is also the second byte of many
// characters (表 and ソ are 0x95 0x5C and 0x83 0x5C), which UTF-8 never has inside a
// character. So the parts are found by reading the whole text in the code page: where a lead
// byte takes a 0x5C (or '/') as its second byte, the two are one character, as long as the
// part they are in reads as the code page's characters; else every 0x5C separates. A part that
// keeps such a byte inside is the code page's; every other part is read in its own form.
inline bool InCodePage(std::string_view s) { return s.empty() || !Widen(s, CP_ACP, MB_ERR_INVALID_CHARS).empty(); }

inline std::wstring WidePart(std::string_view part) {
  if (Ascii(part)) return std::wstring(part.begin(), part.end());
  if (part.find_first_of("\\/") == std::string_view::npos && Utf8BeyondCodePage(part))
    return Widen(part, CP_UTF8, MB_ERR_INVALID_CHARS);
  return Widen(part, CP_ACP);
}

inline std::wstring WidePathText(std::string_view path) {
  std::wstring out;
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  const auto put = [&](std::string_view part, size_t end) {
    out += WidePart(part);
    if (end < path.size()) out += path[end] == '/' ? L'/' : L'\\';
  };
  size_t at = 0;
  while (at <= path.size()) {
    // The part as the code page reads it, and whether a character of it hides a separator.
    size_t end = at;
    bool hides = false;
    while (end < path.size() && !separator(path[end])) {
      if (IsDBCSLeadByte(static_cast<unsigned char>(path[end])) && end + 1 < path.size()) {
        hides = hides || separator(path[end + 1]);
        ++end;
      }
      ++end;
    }
    end = std::min(end, path.size());
    const std::string_view part = path.substr(at, end - at);
    if (hides && !InCodePage(part)) {
      // Not the code page's after all: every separator's byte separates.
      for (size_t cut; (cut = std::min(path.find_first_of("\\/", at), end)) < end; at = cut + 1)
        put(path.substr(at, cut - at), cut);
      put(path.substr(at, end - at), end);
    } else {
      put(part, end);
    }
    at = end + 1;
  }
  return out;
}

// A path as the file calls take it. From MAX_PATH characters on they need the "\\?\" form,
// which must be absolute and is taken literally: the full path is asked of the system first.
inline std::wstring WidePath(std::string_view path) {
  std::wstring wide = WidePathText(path);
  constexpr size_t kLongFrom = MAX_PATH - 12;  // folders are created only below MAX_PATH - 12
  if (wide.size() < kLongFrom || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return wide;
  full.resize(got);
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace lumora::win32
