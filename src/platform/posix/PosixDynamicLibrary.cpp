// Run-time libraries on Linux: dlopen. Names are written as on Windows ("dir\\name.dll"):
// backslashes are separators and a ".dll" file is looked for as ".so".
#include <dlfcn.h>

#include "system/DynamicLibrary.h"
#include "platform/Platform.h"

namespace lumora {
namespace {

class PosixLibrary final : public DynamicLibrary {
 public:
  explicit PosixLibrary(void* handle) : handle_(handle) {}
  void* Resolve(const char* name) override { return handle_ ? dlsym(handle_, name) : nullptr; }
  void Unload() override {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
  }

 private:
  void* handle_;
};

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  return path.substr(0, path.find_last_of('/') + 1);
}

}  // namespace

std::unique_ptr<DynamicLibrary> LoadDynamicLibrary(const std::string& path) {
  std::string file = path;
  for (char& c : file)
    if (c == '\\') c = '/';
  if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0) file.replace(file.size() - 4, 4, ".so");
  if (file.find('/') == std::string::npos) file = ProgramFolder() + file;
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::make_unique<PosixLibrary>(handle);
}

}  // namespace lumora
