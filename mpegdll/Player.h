// The one player behind the library's flat entry points: a libmpg123 decoder reading a
// source, and a playback thread feeding an output. Every entry point records its error
// code for LastError; nothing throws.
#pragma once

#include <mpg123.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "MpegApi.h"
#include "Output.h"
#include "Source.h"

namespace mpegdll {

class Player {
 public:
  Player() = default;
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  bool Init();
  void Deinit();
  void OpenFile(const char* name);
  void OpenStream(const StreamCallbacks& callbacks);
  void Pause(bool resume);
  void Stop();
  void Restart();
  void Close();
  void SetPriority(int32_t priority);
  void SetOutputDevice(int32_t device, const char* filename);
  // 0 when playback started; the byte at ended is set when the stream has played out.
  int32_t Play(int32_t startMs, int32_t endMs, mpegapi::Bool8* ended);
  int32_t Mode();
  void ResetMode();
  int32_t CurrentPos();
  int32_t Length();
  int32_t Frequency();
  int32_t Bitrate();
  int32_t Layer();
  void Seek(int32_t ms);
  int32_t LastError() const { return lastError_; }

 private:
  void Fail(int32_t code) { lastError_ = code; }
  bool Attach(std::unique_ptr<Source> source);
  void CloseStream();
  bool MoveTo(int64_t frame);
  int32_t StartPlayback(int64_t startFrame);
  void StopThread();
  void Run();
  bool DecodeAll();
  int32_t FramesToMs(int64_t frames) const;
  int64_t MsToFrames(int32_t ms) const;

  std::mutex apiMutex_;  // one entry point at a time
  std::atomic<int32_t> lastError_{0};
  mpg123_handle* decoder_ = nullptr;
  std::unique_ptr<Source> source_;
  std::unique_ptr<Output> output_;
  PcmFormat format_;
  int64_t lengthFrames_ = 0;
  int32_t device_ = mpegapi::kDeviceWave;
  std::string outFile_;
  std::atomic<int32_t> priority_{0};

  // Where the current run plays: frames from the stream's start; end 0 = to the end.
  int64_t startFrame_ = 0;
  int64_t endFrame_ = 0;
  int32_t lastStartMs_ = 0;
  int32_t lastEndMs_ = 0;
  mpegapi::Bool8* endedFlag_ = nullptr;
  std::atomic<int64_t> decodedFrames_{0};
  std::atomic<int32_t> bitrate_{0};
  std::atomic<int32_t> layer_{0};

  // Shared with the playback thread.
  std::mutex stateMutex_;
  std::condition_variable resumed_;
  int32_t mode_ = mpegapi::kModeClosed;
  bool paused_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace mpegdll
