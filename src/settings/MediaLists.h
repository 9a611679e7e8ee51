// The five media sections of the data file turned into lists of usable paths.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "system/FileSystem.h"
#include "settings/IniFile.h"
#include "settings/MediaList.h"
#include "settings/PictureNames.h"
#include "settings/SaverLocation.h"

namespace lumora {

// A media entry that was left out, and why in plain words.
struct DroppedEntry {
  std::string Section;
  std::string Key;
  std::string Reason;
};

enum class MediaKind { Pictures, Music, Flash, Video, Web };

// An entry of the Pictures section as the show takes it: a picture file, or a folder whose
// pictures it shows.
struct PictureEntry {
  PictureEntry(std::string path = {}, bool folder = false, FolderSieve sieve = {})
      : Path(std::move(path)), Folder(folder), Sieve(std::move(sieve)) {}
  std::string Path;
  bool Folder = false;
  FolderSieve Sieve;  // a folder's: what its listing leaves out
  bool Spread = false;  // a file's: in list order at a place of chance among those listed before it
};

// Where a file of this name comes in a folder's pictures: .jpg first, then .gif, .bmp, .jpeg,
// .jpe, .png, .webp, .heic, .heif, .hif, .avif and .avifs (the first three as ever, so that a folder
// keeps the order it always had). Nothing when the name is not of a kind a folder shows.
int FolderPictureRank(std::string_view name);

// Whether the name is of a kind of clip (by its extension).
bool IsClipName(std::string_view path);

// Further extensions (".tif") that folders take after those, in the order given: the kinds
// the platform's own decoders name. Set once at the start, before any folder is listed.
void SetFolderPictureKinds(const std::vector<std::string>& further);

// Calls found with the name of each picture of the folder. In rank order when ranked (the
// .jpg files as the listing finds them, the others once it is done); otherwise each as the
// listing finds it. Whole: from the folder's whole listing, in its order (sorted where the
// platform sorts), rather than name by name as the listing goes. Going, when given, is asked at
// every name the listing reads, a picture or not: the listing ends when it says no. False when
// the folder cannot be listed.
// With clips, the folder's clips come too, after every kind of picture.
bool ForEachFolderPicture(FileSystem& files, const std::string& folder, bool ranked, bool whole,
                          const std::function<bool(std::string name)>& found,
                          const std::function<bool()>& going = nullptr, bool clips = false);

class MediaLoader {
 public:
  MediaLoader(FileSystem& files, const SaverLocation& location, std::vector<DroppedEntry>* dropped)
      : files_(files), location_(location), dropped_(dropped) {}

  // Appends the usable entries of the section (named after the kind) to the list.
  void LoadMediaList(const IniFile& data, MediaKind kind, MediaList& list);
  // Picture folders are then left for the show to list: the list takes the picture files,
  // and entries every usable entry of the Pictures section in order, folders as folders.
  void LeaveFoldersUnlisted(std::vector<PictureEntry>* entries) { unlisted_ = entries; }
  // Where the folder entries of Pictures are, listed or not (what PhotosOnly concerns).
  void NoteFolders(std::vector<std::string>* folders) { folders_ = folders; }

  // True when the path can be used; a file that moved with the saver is found in the
  // saver's folder or the builder's sample folder, and the path then names that place.
  bool ResolveMediaPath(std::string& path);

  // The folder's pictures (in rank order) that the list does not hold yet, but those the
  // show's sieve leaves out.
  void AddPictureFolder(const std::string& folder, MediaList& list);
  // The addresses of the folder's Internet shortcut (.url) files.
  void AddShortcutFolder(const std::string& folder, MediaList& list);

 private:
  void Drop(const char* section, const std::string& key, std::string reason);

  FileSystem& files_;
  const SaverLocation& location_;
  std::vector<DroppedEntry>* dropped_;
  std::vector<PictureEntry>* unlisted_ = nullptr;
  std::vector<std::string>* folders_ = nullptr;
  FolderSieve sieve_;
  const char* section_ = "";
  std::string key_;
};

const char* SectionName(MediaKind kind);

}  // namespace lumora
