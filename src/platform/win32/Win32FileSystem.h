// Files and folders through the wide Win32 calls, so that any name is found: paths are the
// saver's text (SaverText.h), listed names come back in the same form.
#pragma once

#include "system/FileSystem.h"

namespace lumora {

class Win32FileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  std::optional<FileStamp> Stamp(const std::string& path) override;
  bool FolderExists(const std::string& path) override;
  // Lists every entry and matches names here: FindFirstFile would also match 8.3 short
  // names, so that "*.jpg" took some ".jpeg" files.
  std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                    const std::string& pattern) override;
  bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) override;
  std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) override;
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override;
  bool ReplaceFileContent(const std::string& path, const std::string& content) override;
  bool AppendToFile(const std::string& path, const std::string& bytes) override;
};

}  // namespace lumora
