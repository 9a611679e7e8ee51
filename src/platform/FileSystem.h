// What the core needs of the platform's files and folders. Paths are the saver's own text:
// backslash, slash and colon separate their parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool FileExists(const std::string& path) = 0;  // a file, not a folder
  virtual bool FolderExists(const std::string& path) = 0;

  // Names of the files (of every attribute; no folders) in the folder whose names match the
  // wildcard pattern without regard to case, in the platform's listing order. Nothing when
  // the folder cannot be listed.
  virtual std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                            const std::string& pattern) = 0;

  // The file's first maxBytes bytes (truncated tells whether there was more); nothing when it
  // cannot be read.
  virtual std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) = 0;
  // The whole file; nothing when it cannot be read.
  std::optional<std::string> ReadFile(const std::string& path) {
    bool truncated = false;
    return ReadFilePrefix(path, SIZE_MAX, truncated);
  }

  // Replaces the file's content in one step: readers see the old file or the new one,
  // never a part. False, with the file unchanged, when it cannot be written.
  virtual bool ReplaceFileContent(const std::string& path, const std::string& content) = 0;
};

}  // namespace lumora
