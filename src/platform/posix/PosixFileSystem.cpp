/*
 * Carries out the file operations on POSIX calls, with each path first passed through NativePath,
 * which turns backslashes into slashes and settles the encoding of the name. Reading, listing and
 * writing accept regular files only; links are followed to see what they lead to. The opening
 * methods check the descriptor after opening it, so the check concerns the very file they go on to
 * use. Failures come back as null, nothing or false. No state is kept between calls.
 */
#include "platform/posix/PosixFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "settings/Text.h"

namespace lumora {

namespace {

// Closes the descriptor and frees the int that holds it. A negative value means there is nothing
// to close, which covers a failed open and a descriptor already closed by hand.
struct FdCloser {
  void operator()(int* fd) const {
    if (*fd >= 0) ::close(*fd);
    delete fd;
  }
};
using UniqueFd = std::unique_ptr<int, FdCloser>;

// A write may take only part of the data, so it goes on from where the last one stopped. An
// interrupted call is repeated, a write of nothing counts as failure, and empty data succeeds
// without a call.
bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Owns the open descriptor; the size is the one found at opening and does not follow later growth.
class PosixReader final : public FileReader {
 public:
  PosixReader(UniqueFd fd, uint64_t size) : fd_(std::move(fd)), size_(size) {}
  uint64_t Size() override { return size_; }
  // pread leaves the file position alone, so reads do not depend on one another. Fewer than n
  // bytes can come back near the end and 0 beyond it; nothing means an error.
  std::optional<size_t> ReadAt(uint64_t offset, void* into, size_t n) override {
    for (;;) {
      const ssize_t got = ::pread(*fd_, into, n, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return std::nullopt;
      return static_cast<size_t>(got);
    }
  }

 private:
  UniqueFd fd_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<FileReader> PosixFileSystem::OpenReader(const std::string& path) {
  UniqueFd fd(new int(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)));
  if (*fd < 0) return nullptr;
  struct stat st;
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::make_unique<PosixReader>(std::move(fd), static_cast<uint64_t>(st.st_size));
}

// A pure ASCII path needs only its slashes turned. Otherwise a name such as "Caf" plus the byte E9
// becomes its UTF-8 form, ending in C3 A9, unless the raw name exists. When neither exists the
// UTF-8 form is returned, so new files get UTF-8 names.
std::string PosixFileSystem::NativePath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  // Data files are written in the Windows code page, Linux names in UTF-8: a name that is
  // not UTF-8 is looked for as its Windows-1252 characters, unless it exists byte for byte.
  if (std::all_of(p.begin(), p.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return p;
  const std::string utf8 = SaverTextToUtf8(p);  // each part on its own: a UTF-8 folder, a 1252 name
  struct stat st;
  // lstat looks at the name itself, so a link that leads nowhere still counts as an existing name.
  if (utf8 != p && ::lstat(p.c_str(), &st) != 0) return utf8;
  return p;
}

bool PosixFileSystem::FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileStamp> PosixFileSystem::Stamp(const std::string& path) {
  struct stat st;
  if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // The seconds are widened before multiplying so that the product is worked out in 64 bits: 2 s
  // and 5 ns become 2000000005.
  return FileStamp{static_cast<uint64_t>(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool PosixFileSystem::FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty folder name means the current folder. Nothing is returned when the folder cannot be
// opened, an empty list when no file matches.
std::optional<std::vector<std::string>> PosixFileSystem::ListFiles(const std::string& folder,
                                                                   const std::string& pattern) {
  std::string native = NativePath(folder);
  if (native.empty()) native = ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  if (native.back() != '/') native += '/';
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !MatchesWildcard(name, pattern)) continue;
    struct stat st;
    if (::stat((native + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The callback ends the walk by returning false, and the result is still true: false means only
// that the folder could not be opened.
bool PosixFileSystem::ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) {
  std::string native = NativePath(folder);
  if (native.empty()) native = ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.c_str()), ::closedir);
  if (!dir) return false;
  if (native.back() != '/') native += '/';
  while (dirent* e = ::readdir(dir.get())) {
    std::string name = e->d_name;
    // The directory entry usually tells the type already, which spares a stat for each plain file
    // in a large folder.
    if (e->d_type != DT_REG) {
      // A link, or a file system that does not say: asked.
      struct stat st;
      if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      if (::stat((native + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    }
    if (!found(std::move(name))) break;
  }
  return true;
}

// Reads to the end of the file or to maxBytes, whichever comes first. An error part way gives
// nothing, not the part already read.
std::optional<std::string> PosixFileSystem::ReadFilePrefix(const std::string& path, size_t maxBytes,
                                                           bool& truncated) {
  truncated = false;
  // Opening a pipe without a writer would wait for one: not blocking, then not a file.
  UniqueFd fd(new int(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)));
  if (*fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string data;
  // The size is only a hint for the reservation; the loop trusts what read delivers, as the file
  // may change meanwhile.
  if (st.st_size > 0) data.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(*fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    // data never grows past maxBytes, so this cannot wrap. With a limit of 100000 the first read
    // takes 65536 and leaves room for 34464. A file of exactly 100000 bytes then ends with
    // truncated false; one more byte sets it.
    const size_t room = maxBytes - data.size();
    if (static_cast<size_t>(n) > room) {
      data.append(buffer, room);
      truncated = true;
      break;
    }
    data.append(buffer, static_cast<size_t>(n));
  }
  return data;
}

// Writes a temporary file and renames it over the old one, so a reader finds either the old
// content or the new, never a half. On failure the temporary file is removed and the old one
// stays.
bool PosixFileSystem::ReplaceFileContent(const std::string& path, const std::string& content) {
  const std::string native = NativePath(path);
  mode_t mode = 0644;
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) {
    // A read-only file stays as it is, as it would on Windows (even for root here).
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return false;
    mode = st.st_mode & 07777;
  }
  // The temporary file lies in the same folder because a rename cannot cross file systems.
  std::string temp = native + ".lumora-XXXXXX";
  UniqueFd fd(new int(::mkostemp(temp.data(), O_CLOEXEC)));
  if (*fd < 0) return false;
  // mkostemp makes the file private to its owner, so the mode is set to the old file's. The data
  // is flushed before the rename, so that the name does not come to stand for content not yet on
  // the disk.
  bool ok = ::fchmod(*fd, mode) == 0 && WriteAll(*fd, content) && ::fsync(*fd) == 0;
  // close stands first so that it runs even when a step before it failed; its own error counts as
  // a failed write.
  ok = ::close(*fd) == 0 && ok;
  *fd = -1;
  if (ok && ::rename(temp.c_str(), native.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

// Creates the file when missing. The owner's write bit is tested as well, since root could open a
// read-only file.
bool PosixFileSystem::AppendToFile(const std::string& path, const std::string& bytes) {
  // O_NONBLOCK: a pipe or a device put where the file was must not hold the show.
  UniqueFd fd(new int(::open(NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644)));
  struct stat st;
  if (*fd < 0 || ::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) return false;
  return WriteAll(*fd, bytes);
}

}  // namespace lumora
