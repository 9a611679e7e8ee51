// What a picture's path says of it before it is read: whether a pattern the user gave leaves it
// out, and whether it is named as a screenshot is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora {

// The path (under the picture folder) matches the pattern, whatever the letters' case: '*'
// stands for any run of characters (separators too), '?' for one; '/' and '\' are the same.
bool MatchesGlob(std::string_view path, std::string_view pattern);

// Named as the systems and phones name their screenshots ("Screenshot_20240714-....png",
// "Screen Shot 2024-07-14 at ...", "Bildschirmfoto ...", "Capture d'écran ...", a folder
// "Screenshots" on the way).
bool NamedAsScreenshot(std::string_view path);

// What a show leaves out of its picture folders ([Set] ExcludePictures, patterns separated by
// ';', and PhotosOnly): by a picture's name as the folder is listed. With Clips
// (ClipsInFolders), the folders' clips are taken beside their pictures.
struct FolderSieve {
  std::vector<std::string> Exclude;
  bool PhotosOnly = false;
  bool Clips = false;
  static FolderSieve Of(std::string_view patterns, bool photosOnly, bool clips = false);
  bool Empty() const { return Exclude.empty() && !PhotosOnly; }
  bool LeavesOut(std::string_view name) const;
};

}  // namespace lumora
