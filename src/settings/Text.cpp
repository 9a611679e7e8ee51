/*
 * Folds, compares and matches 8-bit text by one shared case table, reads 32-bit integers, and
 * decodes text that may be UTF-8 or Windows-1252. The folding, comparing and wildcard functions
 * read the table in g_case without a lock, so it must be set before other threads use them. For
 * output, SaverTextToUtf8 cuts a path at its slashes, SaverTextCodePoints picks the encoding of
 * each part, and AppendUtf8 writes the characters back.
 */
#include "settings/Text.h"

#include <algorithm>
#include <array>

namespace lumora {

namespace {

// Each byte starts as itself, so one without a capital form stays unchanged. 0xD7, the
// multiplication sign, is left out because adding 32 would turn it into 0xF7, the division sign.
constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  // Windows-1252: Latin-1 capitals, plus the four capitals placed in 0x80-0x9F.
  for (int c = 0xC0; c <= 0xDE; ++c)
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  t[0x8A] = 0x9A;  // S caron
  t[0x8C] = 0x9C;  // OE
  t[0x8E] = 0x9E;  // Z caron
  t[0x9F] = 0xFF;  // Y diaeresis
  return t;
}

constexpr auto kWesternFold = MakeFoldTable();

CodePageCase g_case{kWesternFold, {}, false};

}  // namespace

const CodePageCase& CurrentCase() { return g_case; }

// AnyLead is derived from Lead here so that single-byte code pages can skip the lead-byte tests.
// Change the two together.
void SetCodePageCase(const std::array<unsigned char, 256>& lower, const std::array<bool, 256>& lead) {
  g_case.Lower = lower;
  g_case.Lead = lead;
  g_case.AnyLead = false;
  for (bool b : lead) g_case.AnyLead = g_case.AnyLead || b;
}

void UseWesternCase() { SetCodePageCase(kWesternFold, {}); }

std::string FoldedText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  ForEachFoldedByte(s, [&](unsigned char c) { out.push_back(static_cast<char>(c)); });
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding replaces bytes one for one and never changes the length, so texts of different sizes
  // cannot match.
  if (a.size() != b.size()) return false;
  const CodePageCase& c = g_case;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // A two-byte character must match exactly, and its second byte is skipped so that it is not
    // folded as a letter. A lead byte at the very end has no partner and is compared as a single
    // byte.
    if (c.AnyLead && c.Lead[x] && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (c.Lower[x] != c.Lower[y]) {
      return false;
    }
  }
  return true;
}

bool MatchesWildcard(std::string_view rawName, std::string_view rawPattern) {
  // In a single-byte code page each byte folds by itself: nothing need be made for a listing's
  // every name. In a double-byte one the texts are folded first.
  std::string foldedName, foldedPattern;
  if (g_case.AnyLead) {
    foldedName = FoldedText(rawName);
    foldedPattern = FoldedText(rawPattern);
  }
  // The views point into the two local strings, so these must be filled before and left alone
  // afterwards.
  const std::string_view name = g_case.AnyLead ? std::string_view(foldedName) : rawName;
  const std::string_view pattern = g_case.AnyLead ? std::string_view(foldedPattern) : rawPattern;
  const auto same = [](char a, char b) {  // folded already where a byte may be a trail byte
    return g_case.AnyLead ? a == b
                          : g_case.Lower[static_cast<unsigned char>(a)] == g_case.Lower[static_cast<unsigned char>(b)];
  };
  // Greedy with one back-track point: linear for the patterns listings use.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes nothing, and each later mismatch makes it take one byte more. With
      // "a*bc" and "abbc", 'c' fails against the second 'b', so p returns to 2 and n to 2, and the
      // rest matches. Only the latest star need be remembered: widening an earlier one would only
      // leave less of the name.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so whatever is left of the pattern may only be stars, which match
  // nothing.
  return p == pattern.size();
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<int32_t> ParseInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == s.size()) return std::nullopt;
  uint64_t value = 0;
  // The magnitude is checked before the sign is applied: "-2147483648" passes but "2147483648"
  // does not. Checking after each digit also keeps value far below what 64 bits hold, however long
  // the text.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < s.size(); ++i) {
    int d = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    if (value > limit) return std::nullopt;
  }
  uint32_t bits = static_cast<uint32_t>(value);
  // Negating unsigned bits is defined even for 0x80000000. Hexadecimal wraps: "-$FFFFFFFF" gives
  // 1.
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

// Unlike ParseInteger, this refuses leading blanks and hexadecimal prefixes.
std::optional<int32_t> ParseDecimal(std::string_view s) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    value = value * 10 + (s[i] - '0');
    // 0x80000000 is let through because it is valid after a minus; the range check below refuses
    // it without one.
    if (value > 0x80000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool IsProfileSpace(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x1A;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// A colon does not count here, though IsPathSeparator accepts it: "C:" gives false.
bool EndsWithFolderSeparator(std::string_view path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

namespace {

uint32_t Cp1252CodePoint(unsigned char c) {
  // 0x80 to 0x9F as the code page has them; its five unassigned bytes stand for themselves.
  static const uint16_t k80[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                   0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c;
}

}  // namespace

// Outside 0x80 to 0x9F byte and code point are equal; the rest is found by searching the table.
// U+20AC gives 0x80, while U+0080 gives nothing.
std::optional<unsigned char> Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (unsigned c = 0x80; c < 0xA0; ++c)
    if (Cp1252CodePoint(static_cast<unsigned char>(c)) == cp) return static_cast<unsigned char>(c);
  return std::nullopt;
}

namespace {

// The code points of valid UTF-8 with at least one character beyond ASCII; nothing otherwise.
std::optional<std::u32string> Utf8CodePoints(std::string_view text) {
  std::u32string out;
  bool wide = false;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += c;
      ++i;
      continue;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only values beyond
    // Unicode.
    const int extra = c >= 0xF0 ? (c <= 0xF4 ? 3 : -1) : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three trail
    // bytes. E2 82 AC goes from 2 through 0x82 to 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
      return std::nullopt;
    out += cp;
    wide = true;
    i += static_cast<size_t>(extra) + 1;
  }
  if (!wide) return std::nullopt;
  return out;
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// One invalid sequence sends the whole text to Windows-1252. Pure ASCII goes there too, with the
// same result.
std::u32string SaverTextCodePoints(std::string_view text) {
  if (std::optional<std::u32string> utf8 = Utf8CodePoints(text)) return std::move(*utf8);
  std::u32string out;
  out.reserve(text.size());
  for (unsigned char c : text) out += Cp1252CodePoint(c);
  return out;
}

std::string SaverTextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // At the end of the text the last part is empty and adds nothing; end + 1 then passes the size
  // and stops the loop.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find_first_of("\\/", at), text.size());
    for (char32_t cp : SaverTextCodePoints(text.substr(at, end - at))) AppendUtf8(out, cp);
    if (end < text.size()) out += text[end];
    at = end + 1;
  }
  return out;
}

}  // namespace lumora
