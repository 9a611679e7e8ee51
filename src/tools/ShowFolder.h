// The show folder: the saver copied into it, the show as the saver will load it before
// anything is written, and what an earlier show made there.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/SaverLocation.h"
#include "settings/Text.h"
#include "system/FileSystem.h"
#include "tools/ShowSources.h"

namespace lumora::makeshow {

// The first line of every data file make-show writes begins with this, after "; ".
inline constexpr const char* kMadeBy = "Made by lumora make-show";

// 0x14C (x86), 0x8664 (x64), or nothing when the file is not a Windows program.
std::optional<uint16_t> PeMachine(const std::string& path);
const char* Bits(uint16_t machine);
bool IsFile(const std::string& path);
// The builds keep lumora and the saver side by side (Windows) or in sibling trees (Linux).
std::optional<std::string> DefaultSaver(bool wide);
std::optional<std::string> MatchingMpegLibrary(const std::string& saver, uint16_t machine);
// Where a path points, as the saver's own file access compares paths.
std::string Normal(const std::string& path);

// The show folder as it will be, for the saver's own load before anything is written: the
// data file from memory, the planned copies as the files they copy.
class PlannedShow final : public ForwardingFileSystem {
 public:
  PlannedShow(FileSystem& inner, std::string folder, std::string dataPath, std::string dataText)
      : ForwardingFileSystem(inner), folder_(Normal(folder + "/")), data_(Normal(dataPath)),
        dataName_(FileNamePart(dataPath)), text_(std::move(dataText)) {}

  void Plan(const std::string& relative, const Source& s) {
    const std::string path = Normal(folder_ + relative);
    planned_[path] = s.Size;
    folders_.insert(path.substr(0, path.rfind('/') + 1));
  }

  bool FileExists(const std::string& p) override {
    return Normal(p) == data_ || planned_.count(Normal(p)) || (!Inside(p) && inner_.FileExists(p));
  }
  std::optional<FileStamp> Stamp(const std::string& p) override {
    if (Normal(p) == data_) return FileStamp{text_.size(), 0};
    if (auto it = planned_.find(Normal(p)); it != planned_.end()) return FileStamp{it->second, 0};
    return Inside(p) ? std::nullopt : inner_.Stamp(p);
  }
  bool FolderExists(const std::string& p) override {
    const std::string n = Normal(p + "/");
    if (n == folder_ || folders_.count(n)) return true;
    return !Inside(p) && inner_.FolderExists(p);
  }
  std::optional<std::vector<std::string>> ListFiles(const std::string& f, const std::string& pattern) override {
    if (Normal(f + "/") != folder_) return inner_.ListFiles(f, pattern);
    std::vector<std::string> names;
    if (MatchesWildcard(dataName_, pattern)) names.push_back(dataName_);
    return names;
  }
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    truncated = false;
    if (Normal(p) != data_) return Inside(p) ? std::nullopt : inner_.ReadFilePrefix(p, maxBytes, truncated);
    truncated = text_.size() > maxBytes;
    return text_.substr(0, maxBytes);
  }
  std::unique_ptr<FileReader> OpenReader(const std::string& p) override {
    return Normal(p) == data_ || Inside(p) ? FileSystem::OpenReader(p) : inner_.OpenReader(p);
  }
  bool ReplaceFileContent(const std::string&, const std::string&) override { return false; }

 private:
  bool Inside(const std::string& p) const { return Normal(p).compare(0, folder_.size(), folder_) == 0; }

  std::string folder_, data_, dataName_, text_;
  std::map<std::string, uint64_t> planned_;
  std::set<std::string> folders_;
};

// What make-show wrote of the shows made earlier in the folder, relative ('/' between folders):
// each one's data file and saver, the MP3 library, and the copies its lists name in Pictures
// and Music. A data file that make-show did not write names nothing, nor does an entry that
// leads anywhere else.
std::vector<std::string> EarlierShowFiles(const fs::path& folder);
// Removes what the earlier shows wrote that the new one does not hold; the user's own files
// stay. Says how many went.
void RemoveEarlierFiles(const fs::path& folder, const std::vector<std::string>& earlier,
                        const std::vector<std::string>& now);

}  // namespace lumora::makeshow
