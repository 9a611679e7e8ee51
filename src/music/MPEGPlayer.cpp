// The MPEG player component over the MP3 library's flat entry points.
#include "music/MPEGPlayer.h"

#include <array>
#include <cstring>
#include <utility>

namespace lumora {

namespace {

// The closing zero needs a byte too, so a name of 511 characters passes and one of 512 is refused.
constexpr size_t kNameBuffer = 512;     // the library takes the stream name in this many bytes
constexpr size_t kOutNameBuffer = 260;  // and the output file name in this many
constexpr uint8_t kNoStreamCode = 254;

// Each name is resolved in this order and its address copied by position into EntryPoints, so
// adding or moving a name here needs the same change there.
constexpr std::array<const char*, 19> kEntryNames = {
    "init",         "deinit",    "Open",          "Pause",         "Restart",         "Stop",
    "SetPriority",  "SetOutputDevice", "Play",    "Close",         "GetFrequency",    "GetBitrate",
    "GetLayer",     "GetPlayerMode", "GetCurrentPos", "GetLength", "ResetPlayerMode", "Seek",
    "LastError"};

// Indexed by TPlayPriority, so the order must follow the enum: Normal is index 3 and gives 0,
// TimeCritical is index 6 and gives 15.
constexpr int32_t kPriorityValues[] = {-15, -2, -1, 0, 1, 2, 15};

// The stream callbacks handed to the library: each forwards to the component's event, or
// writes the default answer. Nothing may be thrown back into the library.
TMPEGPlayer& Owner(void* user) { return *static_cast<TMPEGPlayer*>(user); }

// The event takes a bool while the library passes a Bool8, so the flag is copied in, offered to
// the handler and copied back. Without a handler the library's own flag stands.
void MPEG_CALL OpenCallback(void* user, mpegapi::Bool8* nonseekable, void** context) {
  try {
    auto& p = Owner(user);
    if (!p.OnOpenStream) {
      *context = nullptr;
      return;
    }
    bool flag = *nonseekable != 0;
    p.OnOpenStream(flag, *context);
    *nonseekable = flag;
  } catch (...) {
  }
}
void MPEG_CALL CloseCallback(void* user, void* context) {
  try {
    if (auto& p = Owner(user); p.OnCloseStream) p.OnCloseStream(context);
  } catch (...) {
  }
}
void MPEG_CALL RestartCallback(void* user, void* context, mpegapi::Bool8* res) {
  try {
    auto& p = Owner(user);
    if (!p.OnRestartStream) {
      *res = 0;
      return;
    }
    bool flag = *res != 0;
    p.OnRestartStream(context, flag);
    *res = flag;
  } catch (...) {
    *res = 0;
  }
}
// The handler writes the byte count straight into the library's variable; only the result flag
// goes through a local. A missing handler or an exception reports failure through a 0 result and
// leaves the count as it was.
void MPEG_CALL ReadCallback(void* user, void* context, void* buffer, int32_t toRead, int32_t* read,
                            mpegapi::Bool8* res) {
  try {
    auto& p = Owner(user);
    if (!p.OnReadStream) {
      *res = 0;
      return;
    }
    bool flag = *res != 0;
    p.OnReadStream(context, buffer, toRead, *read, flag);
    *res = flag;
  } catch (...) {
    *res = 0;
  }
}
void MPEG_CALL SeekCallback(void* user, void* context, int32_t numbytes, int32_t moveMethod, int32_t* res) {
  try {
    auto& p = Owner(user);
    if (!p.OnSeekStream) {
      *res = -1;
      return;
    }
    p.OnSeekStream(context, numbytes, moveMethod, *res);
  } catch (...) {
    *res = -1;
  }
}
void MPEG_CALL SizeCallback(void* user, void* context, int32_t* res) {
  try {
    auto& p = Owner(user);
    if (!p.OnGetStreamSize) {
      *res = -1;
      return;
    }
    p.OnGetStreamSize(context, *res);
  } catch (...) {
    *res = -1;
  }
}

}  // namespace

// InitLibrary fills this by memcpy, so it may hold nothing but function pointers. The size
// assertion there catches a wrong number of members, not two of them swapped.
struct TMPEGPlayer::EntryPoints {
  mpegapi::InitFn init;
  mpegapi::DeinitFn deinit;
  mpegapi::OpenFn open;
  mpegapi::PauseFn pause;
  mpegapi::VoidFn restart;
  mpegapi::VoidFn stop;
  mpegapi::SetPriorityFn setPriority;
  mpegapi::SetOutputDeviceFn setOutputDevice;
  mpegapi::PlayFn play;
  mpegapi::VoidFn close;
  mpegapi::QueryFn getFrequency, getBitrate, getLayer, getPlayerMode, getCurrentPos, getLength;
  mpegapi::VoidFn resetPlayerMode;
  mpegapi::SeekFn seek;
  mpegapi::QueryFn lastError;
};

TMPEGPlayer::TMPEGPlayer(MPEGPlayerServices services) : services_(std::move(services)) {}

// Neither closes the stream nor unloads the library: its thread may still be playing.
TMPEGPlayer::~TMPEGPlayer() { timer_.reset(); }

std::string TMPEGPlayer::ErrorMessage(int32_t code) {
  switch (code) {
    case 0: return "MPEG library not loaded";
    case 1: return "Internal decoder error";
    case 2: return "Incorrect mode";
    case 3: return "Input stream error";
    case 4: return "Input stream is non-seekable";
    case 5: return "Output device failure";
    case mpegapi::kErrNameTooLong: return "Name too long for the MPEG library";
    default: return "MPEG library error " + std::to_string(code);
  }
}

void TMPEGPlayer::Raise(int32_t code) const {
  throw TMPEGError(ErrorMessage(code), static_cast<uint8_t>(code & 0xFF));
}

// library_ and api_ are set together once init has succeeded, so this one test also covers the use
// of api_.
void TMPEGPlayer::RequireLibrary() const {
  if (!library_) Raise(0);
}

void TMPEGPlayer::Check() {
  lastErrorCode_ = api_->lastError ? api_->lastError() : 0;
  if (lastErrorCode_ > 0) Raise(lastErrorCode_);
}

void TMPEGPlayer::InitLibrary() {
  std::string path = PathToDLL;
  // A path ending in a backslash or a drive colon is joined as it is; any other gets a backslash.
  // An empty PathToDLL leaves the bare file name, to be found by the system's own search.
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  path += "mpegdll.dll";
  std::unique_ptr<DynamicLibrary> library = services_.OpenLibrary ? services_.OpenLibrary(path) : nullptr;
  if (!library) throw TMPEGError("Can't load MPEG library", 0);
  std::array<void*, kEntryNames.size()> found{};
  bool complete = true;
  for (size_t i = 0; i < kEntryNames.size(); ++i) {
    found[i] = library->Resolve(kEntryNames[i]);
    complete &= found[i] != nullptr;
  }
  // One missing entry point refuses the whole library, so the other methods can call any entry
  // without testing it.
  if (!complete) {
    library->Unload();
    Raise(0);
  }
  auto api = std::make_unique<EntryPoints>();
  // The table's order is the struct's order.
  static_assert(sizeof(EntryPoints) == sizeof(void*) * kEntryNames.size());
  std::memcpy(static_cast<void*>(api.get()), found.data(), sizeof(EntryPoints));
  // Only the low byte of the answer is the result; the higher bits are masked off before the test.
  if ((api->init() & 0xFF) == 0) {
    lastErrorCode_ = api->lastError();
    Raise(lastErrorCode_);  // the component stays unloaded; the library itself stays loaded
  }
  // Handed over only now, so a failure above leaves Loaded() false and RequireLibrary refusing
  // every call.
  library_ = std::move(library);
  api_ = std::move(api);
  if (services_.MakeTimer) {
    timer_ = services_.MakeTimer();
    timer_->OnTimer = [this] { TimerTick(); };
    timer_->SetEnabled(false);
    // The interval is read here and not again: UseTimer and TimerFreq have to be set before
    // InitLibrary, as the playlist does.
    timer_->SetInterval(UseTimer ? static_cast<uint32_t>(timerFreq_) : 0);
  }
  streamLength_ = 0;
}

// Opens the file or the event-fed stream, closing an open one first. opened_ becomes true only
// after the library reports no error.
void TMPEGPlayer::Open() {
  RequireLibrary();
  if (opened_) Close();
  opened_ = false;
  if (FromStream) {
    api_->open(nullptr, mpegapi::kOpenStream, OpenCallback, CloseCallback, RestartCallback, ReadCallback,
               SeekCallback, SizeCallback, this);
    lastErrorCode_ = api_->lastError();
  } else {
    if (streamName_.empty()) throw TMPEGError("Can't play non-specified stream", kNoStreamCode);
    if (streamName_.size() >= kNameBuffer) Raise(mpegapi::kErrNameTooLong);
    std::string buffer = streamName_;
    api_->open(buffer.c_str(), mpegapi::kOpenFile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    lastErrorCode_ = api_->lastError();
  }
  if (lastErrorCode_ > 0) Raise(lastErrorCode_);
  opened_ = true;
  // 1 means opened but not yet played. The first Play raises it to 2, and from then on Play goes
  // through Restart.
  playedXTimes_ = 1;
  // Kept for TimerTick, which then need not ask for the length on each poll.
  streamLength_ = GetLength();
  if (AutoPlay) Play();
}

// Does what the state calls for: resumes a paused stream, leaves a playing one alone, opens a
// closed one, restarts one played before, and otherwise starts the first playback.
void TMPEGPlayer::Play() {
  RequireLibrary();
  if (paused_) return Pause(false);
  if (playing_) return;
  if (!opened_) {
    Open();
    if (!opened_) return;
  }
  if (playedXTimes_ > 1) return Restart();
  // Sent here because SetPlayerPriority only stores the value while no library is loaded, and
  // SetOutputDevice never calls the library itself.
  api_->setPriority(priorityValue_);
  Check();
  if (OutFilename.size() >= kOutNameBuffer) Raise(mpegapi::kErrNameTooLong);
  api_->setOutputDevice(deviceCode_, OutFilename.c_str());
  Check();
  // The library keeps the address of playEnded_ and writes to it later, so this object must stay
  // in place while a stream plays. Success needs both no error code and an answer of 0.
  int32_t r = api_->play(StartPos, EndPos, reinterpret_cast<mpegapi::Bool8*>(&playEnded_));
  lastErrorCode_ = api_->lastError();
  if (lastErrorCode_ > 0 || r != 0) Raise(lastErrorCode_ > 0 ? lastErrorCode_ : 0);
  playing_ = true;
  ++playedXTimes_;
  StartPoll();
}

void TMPEGPlayer::StartPoll() {
  if (UseTimer && timer_ && timerFreq_ != 0) {
    // Enabled before the first tick, because that tick turns the timer off again if the stream has
    // already ended. Calling it directly reports the position without waiting an interval.
    timer_->SetEnabled(true);
    TimerTick();
  }
}

void TMPEGPlayer::Pause(bool value) {
  RequireLibrary();
  // With nothing playing, a resume is quietly ignored, but a request to pause raises.
  if (!playing_ || PlayEnded()) {
    paused_ = false;
    if (value) Raise(mpegapi::kErrMode);
    return;
  }
  // The library's argument runs the other way: 0 pauses and 1 resumes. playing_ stays true during
  // a pause, so polling goes on.
  api_->pause(value ? 0 : 1);
  Check();
  paused_ = value;
}

// The stream stays open and its play count stands, so a later Play restarts it.
void TMPEGPlayer::Stop() {
  if (!playing_ || PlayEnded()) Raise(mpegapi::kErrMode);
  RequireLibrary();
  api_->stop();
  Check();
  playing_ = false;
  paused_ = false;
}

void TMPEGPlayer::Restart() {
  RequireLibrary();
  if (!opened_) Raise(mpegapi::kErrMode);
  // Cleared before the library starts again; a flag left from the last run would make the next
  // tick report the end at once.
  playEnded_ = 0;
  api_->restart();
  Check();
  playing_ = true;
  ++playedXTimes_;
  StartPoll();
}

void TMPEGPlayer::Close() {
  RequireLibrary();
  // The state is reset before the library is called, so the component counts as closed even if
  // Check raises.
  opened_ = paused_ = playing_ = false;
  playedXTimes_ = 0;
  api_->close();
  Check();
}

// Shared by the getters: the value is returned only if the library reports no error after the
// call.
int32_t TMPEGPlayer::Query(mpegapi::QueryFn EntryPoints::*entry) {
  RequireLibrary();
  const int32_t value = (api_.get()->*entry)();
  Check();
  return value;
}

int32_t TMPEGPlayer::GetPlayerMode() { return Query(&EntryPoints::getPlayerMode); }
int32_t TMPEGPlayer::GetCurrentPos() { return Query(&EntryPoints::getCurrentPos); }
int32_t TMPEGPlayer::GetLength() { return Query(&EntryPoints::getLength); }

void TMPEGPlayer::TimerTick() {
  // Stop and Close leave the timer running; the next tick finds the state changed and turns it off
  // here.
  if (!opened_ || !playing_) {
    if (timer_) timer_->SetEnabled(false);
    return;
  }
  int32_t pos = GetCurrentPos();
  int32_t len = streamLength_;
  // A position beyond the stored length is reported as 0.
  if (pos > len) pos = 0;
  if (OnPosUpdate) OnPosUpdate(pos, len);
  if (PlayEnded()) {
    // The timer, playing_ and playEnded_ are settled before OnPlayEnd runs, because its handler
    // may open and play the next track on this same player. Doing it afterwards would stop that
    // new track's polling.
    if (timer_) timer_->SetEnabled(false);
    playing_ = false;
    if (OnPlayEnd) {
      playEnded_ = 0;
      OnPlayEnd(*this);
    }
  }
}

// The reverse lookup of SetPlayerPriority; a value not in the table reads as Normal.
TPlayPriority TMPEGPlayer::PlayerPriority() const {
  for (size_t i = 0; i < std::size(kPriorityValues); ++i)
    if (kPriorityValues[i] == priorityValue_) return static_cast<TPlayPriority>(i);
  return TPlayPriority::Normal;
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority value) {
  priorityValue_ = kPriorityValues[static_cast<size_t>(value)];
  if (library_) {
    api_->setPriority(priorityValue_);
    Check();
  }
}

// 0 also switches polling off, but a later nonzero value does not switch it back on.
void TMPEGPlayer::SetTimerFreq(int32_t value) {
  timerFreq_ = value;
  if (value == 0) UseTimer = false;
}

void TMPEGPlayer::SetStreamName(const std::string& value) {
  streamName_ = value;
  // The open stream belongs to the old name; closing it makes the next Play open the new one.
  if (opened_) Close();
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice value) {
  // File output is taken only if OutFilename is already filled, so set the name before the device;
  // otherwise the wave device is used.
  deviceCode_ = value == TOutputDevice::pcmfile && !OutFilename.empty() ? mpegapi::kDevicePcmFile : mpegapi::kDeviceWave;
}

}  // namespace lumora
