#include <windows.h>

#include <vector>

#include "platform/Platform.h"
#include "platform/win32/GdiText.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Pictures.h"
#include "platform/win32/Win32Handle.h"

namespace lumora {

namespace {

std::string SubKey(const std::string& keyPath) {
  // "\Software\..." names the key from the root, as the class library's registry object reads it.
  size_t start = keyPath.find_first_not_of('\\');
  return start == std::string::npos ? std::string() : keyPath.substr(start);
}

class Win32Registry final : public Registry {
 public:
  std::optional<std::string> ReadDefaultString(const std::string& keyPath) override {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SubKey(keyPath).c_str(), 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
      return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.Get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
      return std::string();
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
std::unique_ptr<PlatformPictures> MakePlatformPictures() { return std::make_unique<Win32Pictures>(); }

std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return (n == 0 || n >= sizeof buffer) ? path : std::string(buffer, n);
}

std::string ProgramPath() {
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

}  // namespace lumora
