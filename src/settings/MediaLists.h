// The five media sections of the data file turned into lists of usable paths.
#pragma once

#include <string>
#include <vector>

#include "system/FileSystem.h"
#include "settings/IniFile.h"
#include "settings/MediaList.h"
#include "settings/SaverLocation.h"

namespace lumora {

// A media entry that was left out, and why in plain words.
struct DroppedEntry {
  std::string Section;
  std::string Key;
  std::string Reason;
};

enum class MediaKind { Pictures, Music, Flash, Video, Web };

class MediaLoader {
 public:
  MediaLoader(FileSystem& files, const SaverLocation& location, std::vector<DroppedEntry>* dropped)
      : files_(files), location_(location), dropped_(dropped) {}

  // Appends the usable entries of the section (named after the kind) to the list.
  void LoadMediaList(const IniFile& data, MediaKind kind, MediaList& list);

  // True when the path can be used; a file that moved with the saver is found in the
  // saver's folder or the builder's sample folder, and the path then names that place.
  bool ResolveMediaPath(std::string& path);

  // The folder's .jpg, then .gif, then .bmp files that the list does not hold yet.
  void AddPictureFolder(const std::string& folder, MediaList& list);
  // The addresses of the folder's Internet shortcut (.url) files.
  void AddShortcutFolder(const std::string& folder, MediaList& list);

 private:
  void Drop(const char* section, const std::string& key, std::string reason);

  FileSystem& files_;
  const SaverLocation& location_;
  std::vector<DroppedEntry>* dropped_;
  const char* section_ = "";
  std::string key_;
};

const char* SectionName(MediaKind kind);

}  // namespace lumora
