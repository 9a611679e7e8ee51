// Decoded audio into a file: the library's way to hand PCM to tests and tools.
#include <cstdio>

#include "Output.h"

namespace mpegdll {
namespace {

// Writes decoded PCM to a file as bare samples, with no header and no pacing, so the played
// position is the count of whole frames written. OpenPcmFileOutput hands its open file to the
// object, which closes it when destroyed.
class PcmFileOutput final : public Output {
 public:
  PcmFileOutput(std::FILE* file, PcmFormat format) : file_(file), format_(format) {}
  ~PcmFileOutput() override { std::fclose(file_); }

  bool Write(const uint8_t* data, size_t bytes, const std::atomic<bool>&) override {
    if (std::fwrite(data, 1, bytes, file_) != bytes) return false;
    // Reached only after a full write: 16384 bytes of 16-bit stereo add 4096 frames.
    frames_ += static_cast<int64_t>(bytes / format_.BytesPerFrame());
    return true;
  }
  bool Drain(const std::atomic<bool>&) override { return std::fflush(file_) == 0; }
  void SetPaused(bool) override {}
  int64_t PlayedFrames() override { return frames_; }

 private:
  std::FILE* file_;
  PcmFormat format_;
  std::atomic<int64_t> frames_{0};
};

}  // namespace

std::unique_ptr<Output> OpenPcmFileOutput(const std::string& path, PcmFormat format) {
  // Zero channels would make Write divide by zero.
  if (path.empty() || format.channels <= 0) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return nullptr;
  return std::make_unique<PcmFileOutput>(file, format);
}

}  // namespace mpegdll
