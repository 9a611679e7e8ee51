// Files and folders on a POSIX system. The saver's paths use backslashes; here they are
// read as slashes, and names in the Windows code page find their UTF-8 files, so that
// Windows-style data files work on Linux paths too.
#pragma once

#include "system/FileSystem.h"

namespace lumora {

class PosixFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  // Listing order is by name: the directory's own order is not stable on Linux.
  std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                    const std::string& pattern) override;
  // In the order of the directory itself (ListFiles sorts).
  bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) override;
  std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) override;
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override;
  bool ReplaceFileContent(const std::string& path, const std::string& content) override;
  bool AppendToFile(const std::string& path, const std::string& bytes) override;

  static std::string NativePath(const std::string& path);
};

}  // namespace lumora
