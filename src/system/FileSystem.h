// What the core needs of the platform's files and folders. Paths are the saver's own text:
// backslash, slash and colon separate their parts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumora {

// What tells one version of a file from another without reading it: its size and the time it
// was last written (in the platform's own unit).
struct FileStamp {
  uint64_t Size = 0;
  int64_t Modified = 0;
  bool operator==(const FileStamp&) const = default;
};

// A file read in parts where it lies: a clip is far larger than what is wanted of it at a time.
class FileReader {
 public:
  virtual ~FileReader() = default;
  virtual uint64_t Size() = 0;
  // Up to n bytes from offset; 0 at the end; nothing when the file can no longer be read.
  virtual std::optional<size_t> ReadAt(uint64_t offset, void* into, size_t n) = 0;
};

// A reader of bytes already in memory.
class BytesReader final : public FileReader {
 public:
  explicit BytesReader(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() override { return bytes_.size(); }
  std::optional<size_t> ReadAt(uint64_t offset, void* into, size_t n) override {
    if (offset >= bytes_.size()) return 0;
    n = std::min<size_t>(n, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string bytes_;
};

// Only regular files (after following links) are files here: a pipe, a device or a socket is
// as missing, so that nothing the saver opens can block it or feed it without end.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool FileExists(const std::string& path) = 0;  // a regular file
  // The stamp of a regular file; nothing for anything else.
  virtual std::optional<FileStamp> Stamp(const std::string& path) = 0;
  virtual bool FolderExists(const std::string& path) = 0;

  // Names of the files (of every attribute; no folders) in the folder whose names match the
  // wildcard pattern without regard to case, in the platform's listing order. Nothing when
  // the folder cannot be listed.
  virtual std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                            const std::string& pattern) = 0;
  // Calls found with the name of each file of the folder (as ListFiles lists them) as soon as
  // the listing comes to it, until found says no more: a slow folder gives its first names
  // before its last. False when the folder cannot be listed.
  virtual bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) {
    std::optional<std::vector<std::string>> names = ListFiles(folder, "*");
    if (!names) return false;
    for (std::string& name : *names)
      if (!found(std::move(name))) break;
    return true;
  }

  // The file's first maxBytes bytes (truncated tells whether there was more); nothing when it
  // cannot be read.
  virtual std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) = 0;
  // The whole file; nothing when it cannot be read.
  std::optional<std::string> ReadFile(const std::string& path) {
    bool truncated = false;
    return ReadFilePrefix(path, SIZE_MAX, truncated);
  }

  // The file opened for reading in parts; nothing when it cannot be read. Here by reading it
  // whole.
  virtual std::unique_ptr<FileReader> OpenReader(const std::string& path) {
    std::optional<std::string> bytes = ReadFile(path);
    if (!bytes) return nullptr;
    return std::make_unique<BytesReader>(std::move(*bytes));
  }

  // Replaces the file's content in one step: readers see the old file or the new one,
  // never a part. False, with the file unchanged, when it cannot be written.
  virtual bool ReplaceFileContent(const std::string& path, const std::string& content) = 0;
  // Adds the bytes at the file's end, making it where it is missing. False when they cannot
  // be written, and then some of them may be. Here by reading and replacing the whole file.
  virtual bool AppendToFile(const std::string& path, const std::string& bytes) {
    bool truncated = false;
    std::optional<std::string> content = FileExists(path) ? ReadFilePrefix(path, SIZE_MAX, truncated) : std::string();
    return content && ReplaceFileContent(path, *content + bytes);
  }
};

// Passes every call on to another file system; a filter overrides what it changes. A listing
// goes through ListFiles, so that a filter of listings needs to override that one only; a filter
// of what is read overrides OpenReader as well as ReadFilePrefix.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& inner) : inner_(inner) {}
  bool FileExists(const std::string& p) override { return inner_.FileExists(p); }
  std::optional<FileStamp> Stamp(const std::string& p) override { return inner_.Stamp(p); }
  bool FolderExists(const std::string& p) override { return inner_.FolderExists(p); }
  std::optional<std::vector<std::string>> ListFiles(const std::string& f, const std::string& p) override {
    return inner_.ListFiles(f, p);
  }
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    return inner_.ReadFilePrefix(p, maxBytes, truncated);
  }
  std::unique_ptr<FileReader> OpenReader(const std::string& p) override { return inner_.OpenReader(p); }
  bool ReplaceFileContent(const std::string& p, const std::string& content) override {
    return inner_.ReplaceFileContent(p, content);
  }
  bool AppendToFile(const std::string& p, const std::string& bytes) override { return inner_.AppendToFile(p, bytes); }

 protected:
  FileSystem& inner_;
};

}  // namespace lumora
