/*
 * Gives the program its file access through the wide-character Win32 calls, with paths converted
 * by WidePath on the way in and found names by SaverText on the way out. Failure comes back as
 * false, null or an empty optional, so a caller can tell an unreadable file from an empty one.
 * ListFiles is a filter over ForEachFile, and the three functions that open a file for its content
 * to be read or appended accept disk files only. Replacing a file goes through a temporary one, so
 * the old content stays until the new is complete.
 */
#include "platform/win32/Win32FileSystem.h"

#include <algorithm>

#include "platform/win32/SaverText.h"
#include "platform/win32/Win32Handle.h"
#include "settings/SaverLocation.h"
#include "settings/Text.h"

namespace lumora {

namespace {

using win32::WidePath;

// An empty path counts as missing, without asking the system.
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(WidePath(path).c_str());
}

// Each read says where it begins (an OVERLAPPED offset on a handle opened for plain reads), so
// that the handle keeps no position of its own.
class Win32Reader final : public FileReader {
 public:
  Win32Reader(HANDLE file, uint64_t size) : file_(file), size_(size) {}  // owns the handle
  uint64_t Size() override { return size_; }
  // May return fewer bytes than asked, so a caller that needs all of n has to loop. At the end of
  // the file the result is 0; an empty optional means a real error.
  std::optional<size_t> ReadAt(uint64_t offset, void* into, size_t n) override {
    OVERLAPPED at{};
    // The 64-bit offset goes in as two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(file_.Get(), into, static_cast<DWORD>(std::min<size_t>(n, size_t(1) << 30)), &got, &at))
      return GetLastError() == ERROR_HANDLE_EOF ? std::optional<size_t>(0) : std::nullopt;
    return got;
  }

 private:
  UniqueHandle file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<FileReader> Win32FileSystem::OpenReader(const std::string& path) {
  // Sharing everything lets others write, rename or delete the file while the reader holds it. The
  // size is taken once here, so Size() does not follow later growth.
  UniqueHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.Get(), &size) ||
      size.QuadPart < 0)
    return nullptr;
  return std::make_unique<Win32Reader>(file.Release(), uint64_t(size.QuadPart));
}

bool Win32FileSystem::FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::optional<FileStamp> Win32FileSystem::Stamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return std::nullopt;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 4294967301 bytes.
  return FileStamp{(uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                   int64_t((uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime)};
}

bool Win32FileSystem::FolderExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// An empty optional means the folder could not be listed; an empty list means that nothing in it
// matched.
std::optional<std::vector<std::string>> Win32FileSystem::ListFiles(const std::string& folder,
                                                                   const std::string& pattern) {
  std::vector<std::string> names;
  const bool listed = ForEachFile(folder, [&](std::string name) {
    if (MatchesWildcard(name, pattern)) names.push_back(std::move(name));
    return true;
  });
  if (!listed) return std::nullopt;
  return names;
}

// The callback returns false to stop early, which still counts as a successful walk.
bool Win32FileSystem::ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) {
  std::string query = folder;
  // "C:\pics" becomes "C:\pics\*", but "C:" becomes "C:*", the current folder of that drive: a
  // backslash there would turn it into the root.
  if (!query.empty() && !EndsWithFolderSeparator(query) && query.back() != ':') query += '\\';
  query += '*';
  // Without the short names, and in large fetches: a folder of many files over a network.
  WIN32_FIND_DATAW entry;
  UniqueFind find(FindFirstFileExW(WidePath(query).c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH));
  // File-not-found means the folder is there with no entries, as in an empty drive root; other
  // errors mean it could not be read.
  if (find.Get() == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
    if (!found(win32::SaverText(entry.cFileName))) break;
  } while (FindNextFileW(find.Get(), &entry));
  return true;
}

std::optional<std::string> Win32FileSystem::ReadFilePrefix(const std::string& path, size_t maxBytes,
                                                           bool& truncated) {
  truncated = false;
  UniqueHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Pipes, consoles and devices are not files: they could block or never end.
  if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK) return std::nullopt;
  // The size is asked once and the content read straight into its place; a file that grows
  // meanwhile is read on to the limit.
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return std::nullopt;
  std::string data;
  data.resize(static_cast<size_t>(std::min<uint64_t>(uint64_t(size.QuadPart), maxBytes)));
  size_t have = 0;
  for (;;) {
    if (have == data.size()) {
      // At the limit, one more byte is tried: only if it exists is the result marked truncated, so
      // a file of exactly maxBytes is not.
      if (have == maxBytes) {
        char probe;
        DWORD n = 0;
        truncated = ::ReadFile(file.Get(), &probe, 1, &n, nullptr) && n > 0;
        break;
      }
      // Grows by what is already read, at least 64 KB, but never past the limit. With size 10 and
      // limit 100, the buffer goes from 10 to 100; the next read finds the end and the result is
      // cut back to 10.
      data.resize(have + std::min(maxBytes - have, std::max<size_t>(have, size_t(1) << 16)));
    }
    const DWORD want = static_cast<DWORD>(std::min<size_t>(data.size() - have, size_t(1) << 30));
    DWORD n = 0;
    if (!::ReadFile(file.Get(), data.data() + have, want, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    have += n;
  }
  data.resize(have);
  return data;
}

bool Win32FileSystem::ReplaceFileContent(const std::string& path, const std::string& content) {
  const std::wstring widePath = WidePath(path);
  // A missing target is fine: the move then simply creates it.
  DWORD attributes = GetFileAttributesW(widePath.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return false;
  // The new content goes into a fresh file beside the old one, then moves over it.
  std::string folder(FolderPart(path));
  if (folder.empty()) folder = ".";
  wchar_t tempName[MAX_PATH];
  // With 0 as its number this call also creates the file, so the failure paths below have to
  // delete it.
  if (!GetTempFileNameW(WidePath(folder).c_str(), L"lum", 0, tempName)) return false;
  const std::wstring temp = tempName;
  {
    UniqueHandle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      DeleteFileW(temp.c_str());
      return false;
    }
    DWORD written = 0;
    // The count is compared with the full size, so content too long for a DWORD fails instead of
    // being cut short.
    bool ok = content.empty() ||
              (::WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()),
                           &written, nullptr) &&
               written == content.size());
    // Flushed before the move, so that the final name does not come to stand for data not yet on
    // the disk.
    ok = ok && FlushFileBuffers(file.Get());
    if (!ok) {
      // Opened without sharing, the file cannot be deleted until this handle is closed.
      file.Reset();
      DeleteFileW(temp.c_str());
      return false;
    }
  }
  if (MoveFileExW(temp.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temp.c_str());
  return false;
}

bool Win32FileSystem::AppendToFile(const std::string& path, const std::string& bytes) {
  // Append access alone puts the bytes at the file's current end. The file is created if missing,
  // even for empty bytes; meanwhile others may read it but not open it for writing.
  UniqueHandle file(CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid() || GetFileType(file.Get()) != FILE_TYPE_DISK) return false;
  DWORD written = 0;
  return bytes.empty() || (::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                           written == bytes.size());
}

}  // namespace lumora
