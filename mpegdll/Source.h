// Where the compressed stream comes from: a file, or the caller's stream through callbacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "MpegApi.h"

namespace mpegdll {

class Source {
 public:
  virtual ~Source() = default;
  // Bytes read, 0 at the end, -1 on failure.
  virtual long Read(void* buffer, size_t bytes) = 0;
  // New position, or -1 (always for a stream that cannot seek).
  virtual int64_t Seek(int64_t offset, int whence) = 0;
  // Back to the start, for playing again.
  virtual bool Rewind() = 0;
  virtual bool Seekable() const = 0;
  // Total bytes when the source knows them, else -1.
  virtual int64_t Size() = 0;
};

std::unique_ptr<Source> OpenFileSource(const std::string& path);

struct StreamCallbacks {
  mpegapi::OpenStreamFn open = nullptr;
  mpegapi::CloseStreamFn close = nullptr;
  mpegapi::RestartStreamFn restart = nullptr;
  mpegapi::ReadStreamFn read = nullptr;
  mpegapi::SeekStreamFn seek = nullptr;
  mpegapi::StreamSizeFn size = nullptr;
  void* user = nullptr;
};
// Null when a callback is missing (a null context is the caller's own business).
std::unique_ptr<Source> OpenCallbackSource(const StreamCallbacks& callbacks);

}  // namespace mpegdll
