// Run-time libraries on Windows. A bare name is loaded by full path from the program's
// folder, then from the system folder: LoadLibrary's own search would also try the current
// folder and PATH, where a planted DLL of that name would run inside the saver.
#include <windows.h>

#include "system/DynamicLibrary.h"
#include "platform/Platform.h"
#include "platform/win32/SaverText.h"

namespace lumora {
namespace {

class Win32Library final : public DynamicLibrary {
 public:
  explicit Win32Library(HMODULE module) : module_(module) {}
  void* Resolve(const char* name) override {
    return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, name)) : nullptr;
  }
  void Unload() override {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }

 private:
  HMODULE module_;
};

HMODULE LoadByFullPath(const std::string& path) {
  // No error box for a missing or broken file.
  UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExW(win32::WidePath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(old);
  return module;
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.substr(0, path.find_last_of("\\/") + 1);
}

std::string SystemFolder() {
  char buffer[MAX_PATH];
  UINT n = GetSystemDirectoryA(buffer, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  return std::string(buffer, n) + "\\";
}

}  // namespace

std::unique_ptr<DynamicLibrary> LoadDynamicLibrary(const std::string& path) {
  HMODULE module = nullptr;
  if (path.find_first_of("\\/:") != std::string::npos) {
    module = LoadByFullPath(path);
  } else {
    for (const std::string& folder : {ProgramFolder(), SystemFolder()}) {
      if (folder.empty()) continue;
      if ((module = LoadByFullPath(folder + path)) != nullptr) break;
    }
  }
  if (!module) return nullptr;
  return std::make_unique<Win32Library>(module);
}

}  // namespace lumora
