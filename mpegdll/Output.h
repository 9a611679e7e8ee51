// Where decoded audio goes: a sink takes 16-bit interleaved PCM from the playback thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace mpegdll {

struct PcmFormat {
  long rate = 0;
  int channels = 0;
  int BytesPerFrame() const { return channels * 2; }
};

class Output {
 public:
  virtual ~Output() = default;
  // Takes the bytes (whole frames); may block until the device has room, but returns early
  // (false) when stop is set. False also when the device failed.
  virtual bool Write(const uint8_t* data, size_t bytes, const std::atomic<bool>& stop) = 0;
  // Waits until everything written has been heard; false when interrupted by stop.
  virtual bool Drain(const std::atomic<bool>& stop) = 0;
  virtual void SetPaused(bool paused) = 0;
  // Frames the listener has heard so far (the device's clock, not the decoder's).
  virtual int64_t PlayedFrames() = 0;
};

// Raw PCM written to a file as fast as it decodes; null when the file cannot be created.
std::unique_ptr<Output> OpenPcmFileOutput(const std::string& path, PcmFormat format);
// The system's default sound output; null when there is none.
std::unique_ptr<Output> OpenDefaultOutput(PcmFormat format);
// Applies a Windows thread-priority value to the calling thread where the system has them.
void SetCurrentThreadPriorityValue(int32_t priority);

}  // namespace mpegdll
