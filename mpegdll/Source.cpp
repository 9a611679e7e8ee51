// File and callback sources of compressed audio.
#include "Source.h"

#ifdef _WIN32
#include "platform/win32/SaverText.h"
#endif

#include <cstdio>

namespace mpegdll {
namespace {

// Supplies compressed bytes from a C file or from the caller's callbacks, behind one interface the
// decoder can read and seek. Each source owns what it was opened with: the file is closed, or the
// close callback called, when the object is destroyed. The callbacks work in 32 bits, so the
// callback source limits sizes and offsets before passing them on.
class FileSource final : public Source {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override { std::fclose(file_); }

  long Read(void* buffer, size_t bytes) override {
    size_t n = std::fread(buffer, 1, bytes, file_);
    // A short read is still a success; only an error with no bytes at all is reported as a
    // failure.
    if (n == 0 && std::ferror(file_)) return -1;
    return static_cast<long>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    // A file that shrank under us reads as ended, not as an error.
    std::clearerr(file_);
    if (std::fseek(file_, static_cast<long>(offset), whence) != 0) return -1;
    return std::ftell(file_);
  }
  bool Rewind() override { return Seek(0, SEEK_SET) == 0; }
  bool Seekable() const override { return true; }
  int64_t Size() override { return -1; }  // the decoder seeks to the end itself

 private:
  std::FILE* file_;
};

class CallbackSource final : public Source {
 public:
  CallbackSource(const StreamCallbacks& callbacks, void* context, bool seekable)
      : cb_(callbacks), context_(context), seekable_(seekable) {}
  ~CallbackSource() override { cb_.close(cb_.user, context_); }

  long Read(void* buffer, size_t bytes) override {
    // The callback takes a 32-bit count, so a request is limited to 1 MiB; the decoder sees a
    // larger one as a short read.
    int32_t want = bytes > (1u << 20) ? (1 << 20) : static_cast<int32_t>(bytes);
    int32_t got = 0;
    mpegapi::Bool8 ok = 0;
    cb_.read(cb_.user, context_, buffer, want, &got, &ok);
    if (!ok || got < 0) return -1;
    // A callback claiming more than was asked is cut to the request, so the decoder never counts
    // bytes beyond its buffer.
    return got > want ? want : got;
  }
  int64_t Seek(int64_t offset, int whence) override {
    // An offset outside 32 bits is refused, as the cast below would turn it into another position.
    if (!seekable_ || offset < INT32_MIN || offset > INT32_MAX) return -1;
    int32_t res = -1;
    cb_.seek(cb_.user, context_, static_cast<int32_t>(offset), whence, &res);
    return res;
  }
  bool Rewind() override {
    mpegapi::Bool8 ok = 0;
    cb_.restart(cb_.user, context_, &ok);
    return ok != 0;
  }
  bool Seekable() const override { return seekable_; }
  int64_t Size() override {
    int32_t res = -1;
    cb_.size(cb_.user, context_, &res);
    return res;
  }

 private:
  StreamCallbacks cb_;
  void* context_;
  bool seekable_;
};

}  // namespace

std::unique_ptr<Source> OpenFileSource(const std::string& path) {
  if (path.empty()) return nullptr;
#ifdef _WIN32
  // Names the code page cannot hold come as UTF-8, as the saver keeps them.
  std::FILE* file = _wfopen(lumora::win32::WidePath(path).c_str(), L"rb");
#else
  std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
  if (!file) return nullptr;
  return std::make_unique<FileSource>(file);
}

std::unique_ptr<Source> OpenCallbackSource(const StreamCallbacks& cb) {
  // The members are called without checks later, so a missing one is refused here, before open has
  // run and anything would need closing.
  if (!cb.open || !cb.close || !cb.restart || !cb.read || !cb.seek || !cb.size) return nullptr;
  mpegapi::Bool8 nonseekable = 0;
  void* context = nullptr;
  cb.open(cb.user, &nonseekable, &context);
  // From here the destructor pairs the open call with close, even when the decoder then rejects
  // the stream.
  return std::make_unique<CallbackSource>(cb, context, nonseekable == 0);
}

}  // namespace mpegdll
