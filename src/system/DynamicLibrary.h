// A library loaded at run time, with its entry points resolved by name.
#pragma once

#include <memory>
#include <string>

namespace lumora {

class DynamicLibrary {
 public:
  // Leaves the library loaded: code of it may still run on threads of its own.
  virtual ~DynamicLibrary() = default;
  virtual void* Resolve(const char* name) = 0;
  virtual void Unload() = 0;
};

// A path with a folder loads that file. A bare file name is looked for only in the folder of
// the running program and then in the system's own library folder, never in the current
// folder or the search path, where anyone could have put a file of that name.
std::unique_ptr<DynamicLibrary> LoadDynamicLibrary(const std::string& path);

}  // namespace lumora
