/*
 * Turns a media section of the data file into usable paths and ranks a folder's files by
 * extension. LoadMediaList treats each key as a path, resolves it, checks its switch, and then
 * adds it, expands its folder or passes it on as an unlisted entry. It sets section_, key_ and
 * sieve_ on the way, because the folder methods filter names and report drops with them.
 * LeaveFoldersUnlisted and NoteFolders therefore take effect only for loads that come after them.
 */
#include "settings/MediaLists.h"

#include <algorithm>

#include "settings/SaverSetting.h"
#include "settings/Text.h"

namespace lumora {

namespace {

// The text to replace must not be empty, since an empty match would not move pos forward. Replaced
// text is not searched again: "a***b" with "**" to "=" gives "a=*b".
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  size_t pos = 0;
  for (size_t at = s.find(from); at != std::string_view::npos; at = s.find(from, pos)) {
    out.append(s, pos, at - pos).append(to);
    pos = at + from.size();
  }
  return out.append(s, pos);
}

// Neither a drive, an address nor a path from a root: "Pictures\\Sea.jpg", "a.jpg".
bool IsRelativePath(std::string_view path) {
  return !path.empty() && path.find(':') == std::string_view::npos && path[0] != '\\' && path[0] != '/';
}

}  // namespace

namespace {
constexpr std::string_view kKinds[] = {".jpg", ".gif", ".bmp", ".jpeg", ".jpe", ".png", ".webp",
                                       ".heic", ".heif", ".hif", ".avif", ".avifs"};
// The list is created at its first use, so it is ready however early a caller asks for it.
std::vector<std::string>& PlatformKinds() {
  static std::vector<std::string> kinds;
  return kinds;
}
bool EndsWithKind(std::string_view name, std::string_view kind) {
  // The size check comes first because the subtraction would wrap around for a name shorter than
  // the extension.
  return name.size() >= kind.size() && SameText(name.substr(name.size() - kind.size()), kind);
}
}  // namespace

void SetFolderPictureKinds(const std::vector<std::string>& further) {
  std::vector<std::string>& kinds = PlatformKinds();
  kinds.clear();
  for (const std::string& ext : further) {
    // Entries without a leading dot, or with nothing after it, are skipped. Those already in
    // either table are skipped below, so each kind keeps one rank.
    if (ext.size() < 2 || ext[0] != '.') continue;
    const auto same = [&](std::string_view k) { return SameText(k, ext); };
    if (std::none_of(std::begin(kKinds), std::end(kKinds), same) && std::none_of(kinds.begin(), kinds.end(), same))
      kinds.push_back(ext);
  }
}

bool IsClipName(std::string_view path) {
  static constexpr std::string_view kClips[] = {".mp4", ".mov", ".m4v", ".webm", ".mkv", ".3gp"};
  return std::any_of(std::begin(kClips), std::end(kClips), [&](std::string_view k) { return EndsWithKind(path, k); });
}

// The rank is the position in kKinds followed by the further kinds: ".png" is 5, and the first
// further kind is 12.
int FolderPictureRank(std::string_view name) {
  for (size_t i = 0; i < std::size(kKinds); ++i)
    if (EndsWithKind(name, kKinds[i])) return static_cast<int>(i);
  const std::vector<std::string>& further = PlatformKinds();
  for (size_t i = 0; i < further.size(); ++i)
    if (EndsWithKind(name, further[i])) return static_cast<int>(std::size(kKinds) + i);
  return -1;
}

bool ForEachFolderPicture(FileSystem& files, const std::string& folder, bool ranked, bool whole,
                          const std::function<bool(std::string name)>& found, const std::function<bool()>& going,
                          bool clips) {
  // Clips rank one past the last picture kind. With the 12 fixed kinds and 2 further ones clipRank
  // is 14, and later gets 15 slots so that this index exists.
  const int clipRank = static_cast<int>(std::size(kKinds) + PlatformKinds().size());
  std::vector<std::vector<std::string>> later(clipRank + 1);
  bool more = true;
  const auto take = [&](std::string name) {
    // The assignment is also the answer: it ends the listing and, through more, keeps the
    // held-back names below from being reported.
    if (going && !going()) return more = false;
    int rank = FolderPictureRank(name);
    if (rank < 0 && clips && IsClipName(name)) rank = clipRank;
    if (rank < 0) return true;
    // When ranked, only rank 0 is reported at once and other kinds wait in their slot in listing
    // order. Unranked, each accepted name goes straight to found and the slots stay empty.
    if (!ranked || rank == 0) return more = found(std::move(name));
    later[rank].push_back(std::move(name));
    return true;
  };
  bool listed;
  if (whole) {
    std::optional<std::vector<std::string>> names = files.ListFiles(folder, "*");
    listed = names.has_value();
    if (names)
      for (std::string& name : *names)
        if (!take(std::move(name))) break;
  } else {
    listed = files.ForEachFile(folder, take);
  }
  for (auto& names : later)
    for (std::string& name : names)
      if (more) more = found(std::move(name));
  // After a whole listing this is true even if found or going stopped early; it tells only whether
  // the folder could be listed.
  return listed;
}

const char* SectionName(MediaKind kind) {
  switch (kind) {
    case MediaKind::Pictures: return "Pictures";
    case MediaKind::Music: return "Music";
    case MediaKind::Flash: return "Flash";
    case MediaKind::Video: return "Video";
    case MediaKind::Web: return "Web";
  }
  return "";
}

void MediaLoader::Drop(const char* section, const std::string& key, std::string reason) {
  if (dropped_) dropped_->push_back({section, key, std::move(reason)});
}

void MediaLoader::LoadMediaList(const IniFile& data, MediaKind kind, MediaList& list) {
  const char* section = SectionName(kind);
  section_ = section;
  const bool fromSaver = data.ReadBool("Set", kMediaRelativeToSaverKey, false);
  if (kind == MediaKind::Pictures)
    sieve_ = FolderSieve::Of(data.ReadString("Set", "ExcludePictures", ""), data.ReadBool("Set", "PhotosOnly", false),
                             data.ReadBool("Set", "ClipsInFolders", false));
  for (const std::string& key : data.ReadSection(section)) {
    key_ = key;
    // A key cannot hold '=': the builder writes "**" in its place.
    std::string path = ReplaceAll(key, "**", "=");
    // The parts are joined without a separator, so ExeFolder has to end with one.
    if (fromSaver && IsRelativePath(path)) path = location_.ExeFolder + path;
    // Resolving comes before the switch, so an entry that is both missing and switched off is
    // reported as not found.
    if (!ResolveMediaPath(path)) {
      Drop(section, key,
           files_.FolderExists(path)
               ? "a folder without its trailing separator"
               : "not found at the path, in the saver's folder or in the builder's sample folder");
      continue;
    }
    // The switch is looked up under the key as the file spells it, since path may have been
    // changed by now. A value that is not an integer counts as on.
    if (!data.ReadBool(section, key, true)) {
      Drop(section, key, "switched off");
      continue;
    }
    const bool pictureFolder = kind == MediaKind::Pictures && files_.FolderExists(path);
    if (pictureFolder && folders_) folders_->push_back(path);
    if (kind == MediaKind::Pictures && unlisted_) {
      // The list gets a copy, because the path itself is moved into the entry on the next line.
      if (!pictureFolder) list.Add(path);
      unlisted_->push_back({std::move(path), pictureFolder, pictureFolder ? sieve_ : FolderSieve{}});
    } else if (pictureFolder) {
      AddPictureFolder(path, list);
    } else if (kind == MediaKind::Web && files_.FolderExists(path)) {
      AddShortcutFolder(path, list);
    } else {
      list.Add(std::move(path));
    }
  }
}

// Addresses and paths ending in a separator are accepted without looking at the disk. Other paths
// must name a file; failing that, only the file name is tried in the two places, so
// "D:\\Old\\Sea.jpg" may become "Sea.jpg" in ExeFolder. The path is changed only when such a file
// is found.
bool MediaLoader::ResolveMediaPath(std::string& path) {
  if (path.empty()) return false;
  if (path.find("://") != std::string::npos) return true;
  if (EndsWithFolderSeparator(path)) return true;
  if (files_.FileExists(path)) return true;
  const std::string name(FileNamePart(path));
  for (const std::string& place : {location_.ExeFolder, location_.BuilderFolder + "sample\\"}) {
    if (files_.FileExists(place + name)) {
      path = place + name;
      return true;
    }
  }
  return false;
}

void MediaLoader::AddPictureFolder(const std::string& folder, MediaList& list) {
  if (!files_.FolderExists(folder)) return;
  const bool listed = ForEachFolderPicture(
      files_, folder, true, true,
      [&](std::string name) {
        if (sieve_.LeavesOut(name)) return true;
        std::string full = folder + name;
        // The check covers the whole list, so a picture already named by its own entry or found
        // through an earlier folder is not added twice.
        if (!list.ContainsText(full)) list.Add(std::move(full));
        return true;
      },
      nullptr, sieve_.Clips);
  if (!listed) Drop(section_, key_, "the folder cannot be listed");
}

void MediaLoader::AddShortcutFolder(const std::string& folder, MediaList& list) {
  if (!files_.FolderExists(folder)) return;
  auto names = files_.ListFiles(folder, "*.url");
  if (!names) {
    Drop(section_, key_, "the folder cannot be listed");
    return;
  }
  for (const std::string& name : *names) {
    IniFile shortcut(files_, folder + name);
    std::string url = shortcut.ReadString("InternetShortcut", "URL", "");
    if (!url.empty()) list.Add(std::move(url));
    else if (!shortcut.WasRead()) Drop(section_, key_, "the shortcut file " + name + " cannot be read");
    else Drop(section_, key_, "the shortcut file " + name + " holds no URL");
  }
}

}  // namespace lumora
