/*
 * Serves settings from one parse of the file and writes changes back. Reads go through Document,
 * which loads the text at the first call and sets the two status flags, so WasRead and
 * WasTruncated call it before they answer. Write edits a fresh copy of the file and updates the
 * cache only once the file has been replaced.
 */
#include "settings/IniFile.h"

#include "settings/Text.h"

namespace lumora {

const IniDocument& IniFile::Document() const {
  if (!document_) {
    // Reads stop at 64 MB; a save still keeps every byte of the file (it reads it whole).
    std::optional<std::string> text = files_->ReadFilePrefix(path_, kMaxReadBytes, truncated_);
    wasRead_ = text.has_value();
    // A failed read leaves an empty document, so reads give their defaults and the file is not
    // tried again for them.
    document_.emplace(text ? std::move(*text) : std::string());
  }
  return *document_;
}

bool IniFile::WasRead() const {
  Document();
  return wasRead_;
}

bool IniFile::WasTruncated() const {
  Document();
  return truncated_;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
  return Document().ReadString(section, key, defaultValue);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key,
                             int32_t defaultValue) const {
  return ParseInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::optional<std::string> IniFile::ReadValue(const std::string& section, const std::string& key) const {
  // ReadString alone would answer "" both for a missing key and for an empty value.
  if (!Document().RawValue(section, key)) return std::nullopt;
  return Document().ReadString(section, key, "");
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  return Document().KeyNames(section);
}

bool IniFile::Write(const std::vector<IniDocument::Write>& writes) {
  // Start from the file as it is now, so that whatever else it holds is kept.
  std::optional<std::string> current = files_->ReadFile(path_);
  // A file that exists but cannot be read stops the write, or its content would be replaced by the
  // new keys alone.
  if (!current && files_->FileExists(path_)) return false;
  IniDocument now(current ? std::move(*current) : std::string());
  std::string updated = now.WithWrites(writes);
  if (!files_->ReplaceFileContent(path_, updated)) return false;
  document_.emplace(std::move(updated));
  wasRead_ = true;
  return true;
}

}  // namespace lumora
