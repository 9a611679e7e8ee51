// The files a show is made of, as make-show finds them: what the saver takes of each by its
// extension and first bytes, what it leaves out and why, folder by folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "pictures/PictureLook.h"
#include "system/FileSystem.h"

namespace lumora::makeshow {

namespace fs = std::filesystem;

// Paths inside the tool are UTF-8 (Linux: the bytes as they are); the file system gets them
// as such, so that any name is reached on Windows too.
inline fs::path U8Path(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }
inline std::string U8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

enum class Kind { Pictures, Music };

struct Source {
  std::string Path;  // UTF-8
  std::string Name;  // UTF-8
  uint64_t Size = 0;
  PictureLook Look;  // of a picture: what it looks like, from the check's small decode
};
struct LeftOut {
  std::string Path;
  std::string Why;
};

struct Gathered {
  std::vector<Source> Files;
  std::vector<LeftOut> Left;
  size_t SystemFiles = 0;                // skipped quietly
  size_t OtherKinds = 0;                 // left out for their kind: the kinds taken are said once
  std::vector<std::pair<std::string, size_t>> Unwalked;  // folders whose subfolders hold files of the kind, and how many
};

// What the saver takes of a file by its extension; the first bytes a picture of that kind
// begins with (empty: not checked).
struct Accepted {
  const char* Ext;
  const char* Magic;
  const char* KindName;
};

// What the system and other programs keep among pictures, sidecars among them: never anyone's photo.
bool SystemFile(const std::string& name);
bool VideoFile(const std::string& name);
// What the saver takes of a file of this name; nothing when it takes no such file.
const Accepted* FindKind(const std::string& name, Kind kind);
// ".jpg, .jpeg and .gif"
std::string KindList(Kind kind);
std::optional<std::string> FirstBytes(const std::string& path, size_t n);
// What the user asked to leave out of the pictures: those whose path under the folder walked
// matches a pattern, and with PhotosOnly what no camera made (screenshots by their names, and
// pictures that name no camera and no date taken: screenshots, stickers, drawings).
struct Sieve {
  std::vector<std::string> Exclude;
  bool PhotosOnly = false;
};

// Files by name, then (with subfolders) each subfolder by name; a folder met twice through
// links is walked once.
void Walk(const fs::path& folder, Kind kind, bool subfolders, std::set<fs::path>& seen, Gathered& out,
          const Sieve& sieve = {});

}  // namespace lumora::makeshow
