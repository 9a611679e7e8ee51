/*
 * Turns UTF-8 text into what a data file can hold, one code point at a time, and back. EncodeText
 * does the work for two others when it reports a loss: EncodeExactly then gives nothing and
 * ShownText keeps UTF-8. SafeShowFileName builds its two encodings side by side, so that the data
 * file and the file system name the same file.
 */
#include "tools/ShowNames.h"

#include <cstring>

#include "platform/Platform.h"
#include "settings/Text.h"

namespace lumora::makeshow {

// Sets lossy but never clears it, so the caller has to start it at false; one flag can gather the
// losses of several calls.
std::string EncodeText(const std::string& utf8, bool& lossy) {
  std::string out;
  for (char32_t c : SaverTextCodePoints(utf8)) {
    if (c < 0x20 || c == 0x7F) out += ' ';
    else if (std::optional<std::string> e = CodePageCharacter(c)) out += *e;
    else { out += '?'; lossy = true; }
  }
  return out;
}
std::optional<std::string> EncodeExactly(const std::string& utf8) {
  bool lossy = false;
  std::string out = EncodeText(utf8, lossy);
  if (lossy) return std::nullopt;
  return out;
}

std::string ShownText(const std::string& utf8) {
  bool lossy = false;
  std::string encoded = EncodeText(utf8, lossy);
  if (!lossy) return encoded;
  std::string out;
  // Bytes of multibyte characters are negative or at least 0x80, depending on whether char is
  // signed, and pass unchanged either way.
  for (char c : utf8) out += (c >= 0 && c < 0x20) || c == 0x7F ? ' ' : c;
  return out;
}

std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

std::string AsKey(const std::string& encoded) {
  std::string out;
  for (char c : encoded) out += c == '=' ? std::string("**") : std::string(1, c);
  return out;
}

std::string DataTextToUtf8(const std::string& text) {
#ifdef _WIN32
  return ArgumentToUtf8(text);
#else
  return SaverTextToUtf8(text);
#endif
}

ShowFileName SafeShowFileName(const std::string& name) {
  ShowFileName out;
  for (char32_t c : SaverTextCodePoints(name)) {
    std::optional<std::string> e;
    // strchr converts its argument to char, so without the c < 0x80 test U+012F would be taken for
    // '/' (0x2F).
    if (c >= 0x20 && c != 0x7F && !(c < 0x80 && std::strchr("\\/:*?\"<>|", static_cast<int>(c))))
      e = CodePageCharacter(c);
    if (!e) {
      out.Encoded += '_';
      out.Utf8 += '_';
    } else {
      out.Encoded += *e;
      AppendUtf8(out.Utf8, c);
    }
  }
  // Windows drops trailing dots and blanks from names.
  while (!out.Encoded.empty() && (out.Encoded.back() == '.' || out.Encoded.back() == ' ')) {
    // A dot or blank is one byte in both encodings, so one byte comes off each.
    out.Encoded.pop_back();
    out.Utf8.pop_back();
  }
  if (out.Encoded.empty()) out = {"_", "_"};
  // The data file reads a line that begins with '[' as a section and one with ';' as a
  // comment, and drops leading blanks from names.
  if (out.Encoded[0] == '[' || out.Encoded[0] == ';' || out.Encoded[0] == ' ') out.Encoded[0] = out.Utf8[0] = '_';
  // Windows opens CON, NUL, COM1 ... as devices, whatever follows the name's first dot.
  const std::string stem = FoldedText(out.Encoded.substr(0, out.Encoded.find('.')));
  // Blanks before the dot do not count either: "con .txt" has to be caught as well as "con.txt".
  std::string trimmed = stem;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  const bool numbered = trimmed.size() == 4 && (trimmed.compare(0, 3, FoldedText("COM")) == 0 ||
                                                trimmed.compare(0, 3, FoldedText("LPT")) == 0) &&
                        trimmed[3] >= '1' && trimmed[3] <= '9';
  bool device = numbered;
  for (const char* name : {"CON", "PRN", "AUX", "NUL"}) device = device || trimmed == FoldedText(name);
  if (device) {
    // A stem that matched is ASCII, so its length is the right place in both strings: con.jpg
    // becomes con_.jpg.
    out.Encoded.insert(stem.size(), "_");
    out.Utf8.insert(stem.size(), "_");
  }
  return out;
}

}  // namespace lumora::makeshow
