/*
 * Supplies the program's Windows services: the file system, registry, text and picture objects,
 * and functions for paths, code pages and child programs. Paths go through the wide calls and come
 * back as the saver's text, while the registry is read with the ANSI calls under the current
 * user's key. Several functions ask a call for the length first and then fill a buffer of that
 * size; some of these lengths count the closing zero and some do not. RunProgram starts only what
 * FindProgram has located.
 */
#include <windows.h>
#include <shlobj.h>

#include <array>
#include <vector>

#include "platform/Platform.h"
#include "settings/MediaLists.h"
#include "settings/Text.h"
#include "platform/win32/GdiText.h"
#include "platform/win32/SaverText.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Handle.h"

namespace lumora {

namespace {

// RegOpenKeyExA wants no leading backslash: "\Software\X" becomes "Software\X". A path of
// backslashes alone becomes empty, which names the root key.
std::string SubKey(const std::string& keyPath) {
  // "\Software\..." names the key from the root, as the class library's registry object reads it.
  size_t start = keyPath.find_first_not_of('\\');
  return start == std::string::npos ? std::string() : keyPath.substr(start);
}

class Win32Registry final : public Registry {
 public:
  // No value means that the key could not be opened; an empty string means that it opened but its
  // default value is absent, empty, unreadable or not text.
  std::optional<std::string> ReadDefaultString(const std::string& keyPath) override {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SubKey(keyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
      return std::string();
    // Registry text may be stored without its closing zero. The extra byte, not offered to the
    // query, guarantees one for the conversion below.
    std::vector<char> data(size + 1, '\0');
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
      return std::string();
    return std::string(data.data());
  }

  std::optional<uint32_t> ReadDword(const std::string& keyPath, const std::string& name) override {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SubKey(keyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    // The size passed in limits the read to four bytes, so a longer value fails instead of
    // overrunning.
    if (RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
      return std::nullopt;
    return value;
  }
};

}  // namespace

std::unique_ptr<FileSystem> MakeFileSystem() { return std::make_unique<Win32FileSystem>(); }
std::unique_ptr<Registry> MakeRegistry() { return std::make_unique<Win32Registry>(); }

std::unique_ptr<TextRenderer> MakeTextRenderer() { return std::make_unique<GdiText>(); }
// Folders take the kinds the system's imaging decoders name, read once as the program starts.
std::unique_ptr<PlatformPictures> MakePlatformPictures() {
  // A static's initialiser runs once, on the first call, even if several threads arrive together;
  // later calls skip the decoder search.
  static const bool kindsRead = [] {
    SetFolderPictureKinds(RegisteredPictureExtensions());
    return true;
  }();
  (void)kindsRead;
  return std::make_unique<Win32Pictures>();
}

std::string FullPath(const std::string& path) {
  const std::wstring wide = win32::WidePathText(path);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  // With too little room the call returns the size needed, closing zero included; on success, the
  // length without it. So got >= n means that the path no longer fitted, and the caller's own text
  // is returned.
  const DWORD got = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  return (got == 0 || got >= n) ? path : win32::SaverText(std::wstring_view(full.data(), got));
}

// Falls back to 2 GB, the usual share of a 32-bit process, if the query fails.
uint64_t AddressSpaceBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalVirtual : (uint64_t(2) << 30);
}

// Wide, so that a saver in a folder whose name the code page cannot hold still finds its data.
std::string ProgramPath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
  // A result equal to the buffer's size means a truncated path, which would name the wrong file,
  // so it counts as failure.
  return n == 0 || n >= MAX_PATH * 4 ? std::string() : win32::SaverText(std::wstring_view(buffer, n));
}

std::optional<std::string> CodePageCharacter(char32_t c) {
  // Surrogate halves and values past the end of Unicode are not characters.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  wchar_t wide[2];
  int n = 1;
  if (c >= 0x10000) {
    // UTF-16 splits what exceeds 0x10000 into two groups of ten bits: U+1F600 leaves 0xF600, which
    // gives 0xD83D and 0xDE00.
    wide[0] = static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    n = 2;
  } else {
    wide[0] = static_cast<wchar_t>(c);
  }
  char out[8];
  BOOL usedDefault = FALSE;
  // Without best fit, a character the code page lacks is reported through usedDefault and not
  // swapped for a lookalike.
  const int len = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, n, out, sizeof out, nullptr, &usedDefault);
  if (len <= 0 || usedDefault) return std::nullopt;
  return std::string(out, static_cast<size_t>(len));
}

std::string ShowMemoryFolder() {
  wchar_t base[MAX_PATH];
  if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base) != S_OK)
    return {};
  std::wstring folder = std::wstring(base) + L"\\Lumora";
  // Results are not checked here, since an existing folder also makes the call fail. The
  // attributes read below decide whether the folder is there; a file of that name does not count.
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += L"\\Shows";
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return win32::SaverText(folder);
}

std::string ArgumentToUtf8(const std::string& argument) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text returns early. The lengths
  // are given explicitly below, so no closing zero is counted or stored.
  if (argument.empty()) return argument;
  const int n = MultiByteToWideChar(CP_ACP, 0, argument.data(), static_cast<int>(argument.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, argument.data(), static_cast<int>(argument.size()), wide.data(), n);
  const int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

namespace {

// One argument as the C run-time's command-line parser reads it back.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!line.empty()) line += L' ';
  // An empty argument must be quoted as "" or it would vanish from the line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t slashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; elsewhere they are literal.
    line.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    line += c;
  }
  line.append(2 * slashes, L'\\');
  line += L'"';
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name) {
  const std::wstring wide = win32::Widen(name, CP_UTF8);
  // Only a bare name is looked up, so one with a folder or drive cannot bypass the PATH search.
  if (wide.empty() || wide.find_first_of(L"\\/:") != std::wstring::npos) return std::nullopt;
  // Given the folders, SearchPath looks in them alone: not in the program's own folder nor the
  // current one, as a search without them (and CreateProcess without a program) would.
  const DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (n == 0) return std::nullopt;
  std::wstring folders(n, L'\0');
  // The first length counted the closing zero and this one does not, so the resize drops it from
  // the text.
  folders.resize(GetEnvironmentVariableW(L"PATH", folders.data(), n));
  std::wstring kept;
  // The end of the text closes the last entry, and end + 1 then passes the size and stops the
  // loop. Empty entries fail the length test below.
  for (size_t at = 0; at <= folders.size();) {
    const size_t end = std::min(folders.find(L';', at), folders.size());
    const std::wstring folder = folders.substr(at, end - at);
    // Only absolute folders: "." or a relative one is the current folder again.
    if (folder.size() >= 3 && (folder[1] == L':' || (folder[0] == L'\\' && folder[1] == L'\\')))
      kept += (kept.empty() ? L"" : L";") + folder;
    at = end + 1;
  }
  if (kept.empty()) return std::nullopt;
  wchar_t found[32768];
  const DWORD got = SearchPathW(kept.c_str(), wide.c_str(), L".exe", 32768, found, nullptr);
  if (got == 0 || got >= 32768) return std::nullopt;
  std::string out;
  win32::Narrow(std::wstring_view(found, got), CP_UTF8, out);
  return out;
}

// Builds two tables over the 256 byte values, lower case and DBCS lead bytes. A byte keeps itself
// unless its lower case is again one whole byte: in code page 1252, 0xC0 becomes 0xE0.
void UseSystemCodePage() {
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> lead{};
  for (int c = 0; c < 256; ++c) {
    lower[c] = static_cast<unsigned char>(c);
    lead[c] = IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
    if (lead[c] || c < 0x41) continue;
    // A byte that is a character of its own, lowered by the system and back to one byte.
    const char in = static_cast<char>(c);
    wchar_t wide = 0;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &in, 1, &wide, 1) != 1) continue;
    CharLowerBuffW(&wide, 1);
    char out[4];
    BOOL defaulted = FALSE;
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide, 1, out, sizeof out, nullptr, &defaulted) == 1 &&
        !defaulted && !IsDBCSLeadByte(static_cast<BYTE>(out[0])))
      lower[c] = static_cast<unsigned char>(out[0]);
  }
  SetCodePageCase(lower, lead);
}

// Blocks until the program ends and returns its exit code. A result of -1 means that it was not
// found or not started, though a program that exits with 0xFFFFFFFF looks the same.
int RunProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -1;
  const std::optional<std::string> program = FindProgram(arguments[0]);
  if (!program) return -1;
  std::wstring line;
  for (const std::string& a : arguments) AppendQuoted(line, win32::Widen(a, CP_UTF8));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const std::wstring application = win32::Widen(*program, CP_UTF8);
  // The program is given by its full path, so the system does not search for it from the command
  // line. CreateProcessW may write into that line, hence the modifiable buffer.
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

}  // namespace lumora
