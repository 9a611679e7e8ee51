// The data file's INI text: parsed once from memory, read like the Windows profile
// functions read it, and edited so that every line that is not written stays byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumora {

class IniDocument {
 public:
  IniDocument() = default;
  explicit IniDocument(std::string text);

  // The value as the file holds it (white space trimmed, quotes kept); nothing when the
  // key is missing or its line has no '='.
  std::optional<std::string_view> RawValue(std::string_view section, std::string_view key) const;

  // What the profile functions answer: one pair of matching quotes removed, at most
  // kMaxValueLength characters, the default when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;

  // Key names of the first section of that name, in file order; lines without '=',
  // comments (';') and empty names are not keys here. Every key is returned, also those
  // after an empty name, where a list read through a zero-separated buffer would stop.
  std::vector<std::string> KeyNames(std::string_view section) const;

  bool HasSection(std::string_view section) const;

  const std::string& Text() const { return text_; }

  static constexpr size_t kMaxValueLength = 2047;

  struct Write {
    std::string section;
    std::string key;
    std::string value;
  };
  // The text after the writes, in order: an existing key (the first of its name in the first
  // section of its name) gets the new value in place; a new key goes after the last line of
  // that section; a missing section goes at the end of the text. Nothing else changes.
  std::string WithWrites(const std::vector<Write>& writes) const;

 private:
  // Offsets into text_, so that copies and moves of the document stay valid.
  struct Span {
    size_t offset = 0;
    size_t length = 0;
  };
  struct Key {
    Span name;
    Span value;  // trimmed
    bool hasValue = false;
    size_t lineContentEnd = 0;  // just past the trimmed line content
  };
  struct Section {
    Span name;
    std::vector<Key> keys;
    size_t insertAt = 0;         // offset after the section's last non-blank line (with its ending)
    bool lastLineHasEnding = true;
    mutable std::unordered_map<std::string, size_t> index;  // folded name -> first key
    mutable bool indexed = false;
  };

  void Parse();
  std::string_view View(Span s) const { return std::string_view(text_).substr(s.offset, s.length); }
  const Section* FindSection(std::string_view name, bool trim = true) const;
  const Key* FindKey(const Section& s, std::string_view name) const;
  const Key* FindKey(std::string_view section, std::string_view key) const;

  std::string text_;
  std::string eol_ = "\r\n";
  std::vector<Section> sections_;  // [0]: lines before the first header; never found by name
  std::unordered_map<std::string, size_t> sectionIndex_;
};

}  // namespace lumora
