// TMPEGPlayer: one MP3 stream at a time through the MP3 library (mpegdll), loaded at run
// time. The component keeps the player's state, checks it before calling the library,
// polls for the position and the end of the stream, and raises TMPEGError on failures.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "MpegApi.h"
#include "system/DynamicLibrary.h"
#include "system/Timer.h"

namespace lumora {

class TMPEGError : public std::runtime_error {
 public:
  TMPEGError(const std::string& message, uint8_t code) : std::runtime_error(message), ErrorCode(code) {}
  uint8_t ErrorCode;
};

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum class TOutputDevice { wavemapper, pcmfile };

// What the component needs of the platform.
struct MPEGPlayerServices {
  std::function<std::unique_ptr<DynamicLibrary>(const std::string& path)> OpenLibrary = LoadDynamicLibrary;
  std::function<std::unique_ptr<Timer>()> MakeTimer;
};

class TMPEGPlayer {
 public:
  using TOpenStreamEvent = std::function<void(bool& Nonseekable, void*& Context)>;
  using TCloseStreamEvent = std::function<void(void* Context)>;
  using TRestartStreamEvent = std::function<void(void* Context, bool& res)>;
  using TGetStreamSizeEvent = std::function<void(void* Context, int32_t& res)>;
  using TSeekStreamEvent = std::function<void(void* Context, int32_t numbytes, int32_t MoveMethod, int32_t& res)>;
  using TReadStreamEvent = std::function<void(void* Context, void* read_buffer, int32_t nNumberOfBytesToRead,
                                              int32_t& nNumberOfBytesRead, bool& res)>;
  using TPosUpdateEvent = std::function<void(int32_t Pos, int32_t Len)>;
  using TNotifyEvent = std::function<void(TMPEGPlayer& Sender)>;

  explicit TMPEGPlayer(MPEGPlayerServices services);
  virtual ~TMPEGPlayer();
  TMPEGPlayer(const TMPEGPlayer&) = delete;
  TMPEGPlayer& operator=(const TMPEGPlayer&) = delete;

  void InitLibrary();
  void Open();
  void Play();
  void Pause(bool value);
  void Stop();
  void Restart();
  void Close();
  int32_t GetPlayerMode();
  int32_t GetCurrentPos();
  int32_t GetLength();
  // The poll timer's handler.
  virtual void TimerTick();

  // Properties.
  bool Seekable = false;  // stored only
  bool FromStream = false;
  bool UseTimer = false;
  bool AutoPlay = false;
  std::string OutFilename;
  std::string PathToDLL;
  int32_t StartPos = 0;
  int32_t EndPos = 0;
  TPlayPriority PlayerPriority() const;
  void SetPlayerPriority(TPlayPriority value);
  int32_t TimerFreq() const { return timerFreq_; }
  void SetTimerFreq(int32_t value);
  const std::string& StreamName() const { return streamName_; }
  void SetStreamName(const std::string& value);
  TOutputDevice OutputDevice() const { return deviceCode_ != 0 ? TOutputDevice::pcmfile : TOutputDevice::wavemapper; }
  void SetOutputDevice(TOutputDevice value);
  int32_t PlayedXTimes() const { return playedXTimes_; }

  // Events.
  TOpenStreamEvent OnOpenStream;
  TCloseStreamEvent OnCloseStream;
  TRestartStreamEvent OnRestartStream;
  TGetStreamSizeEvent OnGetStreamSize;
  TSeekStreamEvent OnSeekStream;
  TReadStreamEvent OnReadStream;
  TPosUpdateEvent OnPosUpdate;
  TNotifyEvent OnPlayEnd;

  // State, for whoever needs to look (tests, the playlist).
  bool Loaded() const { return library_ != nullptr; }
  bool Opened() const { return opened_; }
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  bool PlayEnded() const { return playEnded_.load(std::memory_order_acquire) != 0; }
  int32_t LastErrorCode() const { return lastErrorCode_; }
  Timer* PollTimer() const { return timer_.get(); }

  static std::string ErrorMessage(int32_t code);

 private:
  struct EntryPoints;
  void RequireLibrary() const;
  void Check();  // LastErrorCode := LastError(); raises when it is above 0
  [[noreturn]] void Raise(int32_t code) const;
  void StartPoll();
  int32_t Query(mpegapi::QueryFn EntryPoints::*entry);

  MPEGPlayerServices services_;
  std::unique_ptr<DynamicLibrary> library_;
  std::unique_ptr<EntryPoints> api_;
  std::unique_ptr<Timer> timer_;
  bool opened_ = false;
  bool playing_ = false;
  bool paused_ = false;
  // The library writes this byte from its own thread when the stream has played out; its
  // address is all the library gets, so it stays a plain byte in memory.
  std::atomic<mpegapi::Bool8> playEnded_{0};
  static_assert(sizeof(std::atomic<mpegapi::Bool8>) == 1 && std::atomic<mpegapi::Bool8>::is_always_lock_free);
  int32_t priorityValue_ = 0;
  int32_t deviceCode_ = 0;
  int32_t streamLength_ = 0;
  int32_t lastErrorCode_ = 0;
  int32_t timerFreq_ = 0;
  int32_t playedXTimes_ = 0;
  std::string streamName_;
};

}  // namespace lumora
