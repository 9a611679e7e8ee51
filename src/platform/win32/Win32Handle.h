// Owners of Win32 handles.
#pragma once

#include <windows.h>

namespace lumora {

class UniqueHandle {
 public:
  explicit UniqueHandle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  HANDLE Get() const { return h_; }
  // Win32 calls differ on failure: CreateFile gives INVALID_HANDLE_VALUE, CreateEvent null, so
  // both count as holding nothing.
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // The empty value left behind keeps a second Reset, or the destructor after it, from closing
  // twice.
  void Reset() {
    if (Valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }
  HANDLE Release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

 private:
  HANDLE h_;
};

// FindFirstFile's search handles must end with FindClose; CloseHandle is not for them.
class UniqueFind {
 public:
  explicit UniqueFind(HANDLE h) : h_(h) {}
  ~UniqueFind() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  UniqueFind(const UniqueFind&) = delete;
  UniqueFind& operator=(const UniqueFind&) = delete;
  HANDLE Get() const { return h_; }

 private:
  HANDLE h_;
};

class UniqueKey {
 public:
  UniqueKey() = default;
  ~UniqueKey() {
    if (k_) RegCloseKey(k_);
  }
  UniqueKey(const UniqueKey&) = delete;
  UniqueKey& operator=(const UniqueKey&) = delete;
  // For calls such as RegOpenKeyExA that write the key. Use it once per object: a second key
  // written here would leave the first unclosed.
  HKEY* Out() { return &k_; }
  HKEY Get() const { return k_; }

 private:
  HKEY k_ = nullptr;
};

}  // namespace lumora
