/*
 * Judges a picture by the text of its path alone, before the file is opened. A pattern string is
 * cut into the Exclude list of a FolderSieve, and LeavesOut then tests a name against that list
 * and, when PhotosOnly is set, against the screenshot names. Separators are unified before the
 * comparisons, so it does not matter which kind a path or pattern uses.
 */
#include "settings/PictureNames.h"

#include <string>

#include "settings/Text.h"

namespace lumora {

namespace {

// ASCII letters in lower case, '\\' as '/'.
std::string PathFolded(std::string_view text) {
  std::string out(text);
  // Bytes outside A to Z stay as they are, so UTF-8 text survives and can still be compared with
  // the byte sequences in kStarts.
  for (char& c : out) c = c == '\\' ? '/' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

}  // namespace

bool MatchesGlob(std::string_view path, std::string_view pattern) {
  auto slashes = [](std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c == '\\') c = '/';
    return out;
  };
  return MatchesWildcard(slashes(path), slashes(pattern));
}

FolderSieve FolderSieve::Of(std::string_view patterns, bool photosOnly, bool clips) {
  FolderSieve sieve;
  sieve.PhotosOnly = photosOnly;
  sieve.Clips = clips;
  // Blanks around a pattern and empty pieces are dropped: " *.png ;;b*" gives "*.png" and "b*".
  while (!patterns.empty()) {
    const size_t end = patterns.find(';');
    std::string_view one = patterns.substr(0, end);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (!one.empty()) sieve.Exclude.emplace_back(one);
    patterns = end == std::string_view::npos ? std::string_view{} : patterns.substr(end + 1);
  }
  return sieve;
}

bool FolderSieve::LeavesOut(std::string_view name) const {
  for (const std::string& pattern : Exclude)
    if (MatchesGlob(name, pattern)) return true;
  return PhotosOnly && NamedAsScreenshot(name);
}

bool NamedAsScreenshot(std::string_view path) {
  const std::string folded = PathFolded(path);
  const size_t slash = folded.rfind('/');
  // A view into folded, which therefore has to outlive it.
  const std::string_view name = std::string_view(folded).substr(slash == std::string::npos ? 0 : slash + 1);
  static const char* const kStarts[] = {
      "screenshot", "screen shot", "bildschirmfoto", "capture d'\xc3\xa9" "cran", "capture d\xe2\x80\x99\xc3\xa9" "cran",
      "captura de pantalla", "schermafbeelding", "istantanea schermo", "skjermbilde", "sk\xc3\xa4rmbild",
      "zrzut ekranu", "\xe3\x82\xb9\xe3\x82\xaf\xe3\x83\xaa\xe3\x83\xbc\xe3\x83\xb3\xe3\x82\xb7\xe3\x83\xa7\xe3\x83\x83\xe3\x83\x88",  // スクリーンショット
      "\xe5\xb1\x8f\xe5\xb9\x95\xe6\x88\xaa\xe5\x9b\xbe",  // 屏幕截图
  };
  // rfind from position 0 can match only at the start, so this is a prefix test on folded text,
  // and the ASCII letters in kStarts must be lower case. The folder test after it puts a '/' in
  // front, so that a path beginning with "Screenshots/" counts too.
  for (const char* start : kStarts)
    if (name.rfind(start, 0) == 0) return true;
  // A folder of screenshots anywhere on the way (Android's Pictures/Screenshots, say).
  return ("/" + folded).find("/screenshots/") != std::string::npos;
}

}  // namespace lumora
