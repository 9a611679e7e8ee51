// Text rules of the data layer: case folding of the 8-bit code page, wildcard matching as
// directory listings use it, and integers read the way the settings file expects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Text without regard to case, as the code page of data files folds it: by default the Western
// 8-bit one (ASCII and the accented letters). In a double-byte code page a lead byte and the
// byte after it are one character, never folded: only what the code page says is a character
// of its own is.
std::string FoldedText(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// The code page's case: each single byte's lower case, and which bytes lead a two-byte
// character. Set once as a program starts, before any other thread reads text.
void SetCodePageCase(const std::array<unsigned char, 256>& lower, const std::array<bool, 256>& lead);
// Back to the Western 8-bit code page's.
void UseWesternCase();
struct CodePageCase {
  std::array<unsigned char, 256> Lower;
  std::array<bool, 256> Lead;
  bool AnyLead;
};
const CodePageCase& CurrentCase();
// Calls each with every byte of the text as FoldedText gives it, without making that text.
template <class Each>
void ForEachFoldedByte(std::string_view s, Each each) {
  const CodePageCase& c = CurrentCase();
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (c.AnyLead && c.Lead[b] && i + 1 < s.size()) {
      each(b);  // the pair stands as it is
      each(static_cast<unsigned char>(s[++i]));
    } else {
      each(c.Lower[b]);
    }
  }
}

// '*' matches any run of characters, '?' exactly one; letters match without regard to case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Decimal, or hexadecimal after "$" or "0x"; optional sign, leading blanks allowed.
// Hexadecimal may use all 32 bits ("$FFFFFFFF" is -1). Anything else has no value.
std::optional<int32_t> ParseInteger(std::string_view text);

// A signed 32-bit decimal number and nothing else.
std::optional<int32_t> ParseDecimal(std::string_view text);

// White space as the profile functions trim it around names and values.
bool IsProfileSpace(unsigned char c);

// The characters of a text as the saver draws it: UTF-8 where the text is valid UTF-8 with
// characters beyond ASCII (file names on Linux), otherwise the Western 8-bit code page
// (Windows-1252) of stored data files.
std::u32string SaverTextCodePoints(std::string_view text);
// The same, part by part between backslashes and slashes: a path may join a folder and a name
// of different forms (a data file's folder, a name listed in UTF-8).
std::string SaverTextToUtf8(std::string_view text);
void AppendUtf8(std::string& out, uint32_t cp);
// The Windows-1252 byte of a character; nothing when the code page has none.
std::optional<unsigned char> Cp1252Byte(char32_t cp);

bool IsPathSeparator(char c);  // backslash, colon or slash
bool EndsWithFolderSeparator(std::string_view path);

}  // namespace lumora
