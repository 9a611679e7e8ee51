// Files and folders in memory, listed in the order they were added, so that tests control
// the listing order and can make a folder unlistable or a file unreadable.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/FileSystem.h"
#include "settings/Text.h"

namespace lumora::test {

// Files, folders and marks are kept under folded keys, so paths match in any case, while order_
// holds the spelling first given, which listings return. Only the backslash separates folders.
class MemoryFileSystem final : public FileSystem {
 public:
  void AddFile(const std::string& path, std::string content = "") {
    const std::string key = Key(path);
    // Must come before the content is stored, since storing creates the key.
    if (!files_.count(key)) order_.push_back(path);
    files_[key] = std::move(content);
    ++versions_[key];
    for (size_t i = 0; i < path.size(); ++i)
      if (path[i] == '\\') folders_.insert(Key(path.substr(0, i + 1)));
  }
  void AddFolder(const std::string& folder) { folders_.insert(Key(WithSlash(folder))); }
  void RemoveFile(const std::string& path) { files_.erase(Key(path)); }
  // The folder still exists for FolderExists; only ListFiles fails.
  void MakeUnlistable(const std::string& folder) { unlistable_.insert(Key(WithSlash(folder))); }
  // The file still exists, has a stamp and is listed; only reading it through the interface fails.
  void MakeUnreadable(const std::string& path) { unreadable_.insert(Key(path)); }
  // Refuses ReplaceFileContent and AppendToFile; AddFile still works, so a test can change the
  // file itself.
  void MakeReadOnly(const std::string& path) { readOnly_.insert(Key(path)); }
  // For the test's own checks: ignores the unreadable mark and throws std::out_of_range when there
  // is no such file.
  const std::string& Content(const std::string& path) { return files_.at(Key(path)); }
  // Counts attempts, including those refused for a read-only file.
  int replaceCalls = 0;

  bool FileExists(const std::string& path) override { return files_.count(Key(path)) != 0; }
  // The version stands in for a file time, so a rewrite with content of equal size still changes
  // the stamp.
  std::optional<FileStamp> Stamp(const std::string& path) override {
    auto it = files_.find(Key(path));
    if (it == files_.end()) return std::nullopt;
    return FileStamp{it->second.size(), versions_[Key(path)]};
  }
  bool FolderExists(const std::string& path) override {
    return !path.empty() && folders_.count(Key(WithSlash(path))) != 0;
  }
  // Yields nothing for an unknown or unlistable folder, but an empty list for a folder without
  // matches.
  std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                    const std::string& pattern) override {
    const std::string f = Key(WithSlash(folder));
    if (!folders_.count(f) || unlistable_.count(f)) return std::nullopt;
    std::vector<std::string> names;
    for (const std::string& p : order_) {
      std::string k = Key(p);
      if (k.size() <= f.size() || k.compare(0, f.size(), f) != 0) continue;
      // The folded prefix length is used to cut the original spelling, so folding must not change
      // a path's length.
      std::string name = p.substr(f.size());
      // A backslash left in the name means the file lies in a subfolder.
      if (name.find('\\') == std::string::npos && MatchesWildcard(name, pattern)) names.push_back(name);
    }
    return names;
  }
  std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) override {
    auto it = files_.find(Key(path));
    if (it == files_.end() || unreadable_.count(Key(path))) return std::nullopt;
    // A file of exactly maxBytes is whole, not truncated. On failure the flag is left untouched.
    truncated = it->second.size() > maxBytes;
    return it->second.substr(0, maxBytes);
  }
  bool ReplaceFileContent(const std::string& path, const std::string& content) override {
    ++replaceCalls;
    if (readOnly_.count(Key(path))) return false;
    AddFile(path, content);
    return true;
  }
  bool AppendToFile(const std::string& path, const std::string& bytes) override {
    if (readOnly_.count(Key(path))) return false;
    // A missing file is created, starting from empty content.
    AddFile(path, (FileExists(path) ? Content(path) : std::string()) + bytes);
    return true;
  }

 private:
  static std::string WithSlash(std::string p) {
    if (!p.empty() && p.back() != '\\') p += '\\';
    return p;
  }
  static std::string Key(const std::string& p) { return FoldedText(p); }

  std::map<std::string, std::string> files_;
  std::map<std::string, int64_t> versions_;
  std::vector<std::string> order_;
  std::set<std::string> folders_, unlistable_, unreadable_, readOnly_;
};

}  // namespace lumora::test
