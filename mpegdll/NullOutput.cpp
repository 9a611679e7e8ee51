// The default output where the library has no sound device of its own (Linux builds, used
// by tests): the audio is dropped, but at the pace it would be heard, so positions, pauses
// and the end of a stream behave as with a real device.
#include <chrono>
#include <mutex>
#include <thread>

#include "Output.h"

namespace mpegdll {
namespace {

using Clock = std::chrono::steady_clock;

class PacedNullOutput final : public Output {
 public:
  explicit PacedNullOutput(PcmFormat format) : format_(format) {}

  bool Write(const uint8_t*, size_t bytes, const std::atomic<bool>& stop) override {
    written_ += static_cast<int64_t>(bytes / format_.BytesPerFrame());
    // Keep at most a quarter of a second ahead of the listener.
    return WaitUntilAhead(format_.rate / 4, stop);
  }
  bool Drain(const std::atomic<bool>& stop) override { return WaitUntilAhead(0, stop); }
  void SetPaused(bool paused) override {
    std::lock_guard lock(mutex_);
    if (paused == paused_) return;
    if (paused) {
      heardBeforePause_ = HeardLocked();
    } else {
      resumed_ = Clock::now();
    }
    paused_ = paused;
  }
  int64_t PlayedFrames() override { return Heard(); }

 private:
  int64_t Heard() {
    std::lock_guard lock(mutex_);
    return HeardLocked();
  }
  int64_t HeardLocked() {
    if (!started_) return 0;
    if (paused_) return heardBeforePause_;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - resumed_).count();
    int64_t heard = heardBeforePause_ + ms * format_.rate / 1000;
    return heard < written_ ? heard : written_.load();
  }
  bool WaitUntilAhead(int64_t frames, const std::atomic<bool>& stop) {
    {
      std::lock_guard lock(mutex_);
      if (!started_) {
        started_ = true;
        resumed_ = Clock::now();
      }
    }
    while (written_ - Heard() > frames || paused_) {
      if (stop) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  PcmFormat format_;
  std::mutex mutex_;
  std::atomic<int64_t> written_{0};
  std::atomic<bool> paused_{false};
  bool started_ = false;
  int64_t heardBeforePause_ = 0;
  Clock::time_point resumed_{};
};

}  // namespace

std::unique_ptr<Output> OpenDefaultOutput(PcmFormat format) {
  if (format.channels <= 0 || format.rate <= 0) return nullptr;
  return std::make_unique<PacedNullOutput>(format);
}

void SetCurrentThreadPriorityValue(int32_t) {}

}  // namespace mpegdll
