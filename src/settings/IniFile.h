// An INI file on disk, read and written the way the saver's settings code expects: reads
// answer from the text loaded at the first read; a write re-reads the file, applies its keys
// and replaces the file in one step.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system/FileSystem.h"
#include "settings/IniDocument.h"

namespace lumora {

class IniFile {
 public:
  IniFile(FileSystem& files, std::string path) : files_(&files), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // Not an integer (decimal, "$" or "0x" hexadecimal) or missing: the default.
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) const;
  bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
  std::vector<std::string> ReadSection(const std::string& section) const;
  // The value as ReadString gives it, or nothing when the key is missing.
  std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;

  // True when the file was there and could be read at the first read.
  bool WasRead() const;
  // True when the file was longer than a data file can be: only its start was read.
  bool WasTruncated() const;
  static constexpr size_t kMaxReadBytes = 64u << 20;

  bool Write(const std::vector<IniDocument::Write>& writes);

 private:
  const IniDocument& Document() const;

  FileSystem* files_;
  std::string path_;
  mutable std::optional<IniDocument> document_;
  mutable bool wasRead_ = false, truncated_ = false;
};

}  // namespace lumora
