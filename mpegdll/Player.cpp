// The player: stream state, positioning and the playback thread.
#include "Player.h"

#include <cstdio>
#include <vector>

namespace mpegdll {
namespace {

// Plays one MPEG audio stream at a time: entry points run one by one under apiMutex_, and a
// separate thread decodes through libmpg123 into an Output. Init must make the decoder before a
// stream can open; Attach then learns the format, and StartPlayback positions the decoder, opens a
// new output and starts Run. mode_ and paused_ are shared under stateMutex_, which is taken after
// apiMutex_ where both are held. The decoder has no lock of its own, so the entry points join the
// thread before they move or close a running stream. libmpg123 gets its compressed bytes through
// the two callbacks here, whose handle is the Source.
mpg123_ssize_t ReadSource(void* handle, void* buffer, size_t bytes) {
  return static_cast<Source*>(handle)->Read(buffer, bytes);
}
off_t SeekSource(void* handle, off_t offset, int whence) {
  return static_cast<off_t>(static_cast<Source*>(handle)->Seek(offset, whence));
}

// Bytes asked of each mpg123_read: 4096 frames of 16-bit stereo, about 93 ms at 44100 Hz. Pause
// and stop are looked at between chunks, so a larger value makes them slower to act.
constexpr size_t kDecodeChunk = 16384;

}  // namespace

Player::~Player() { Deinit(); }

bool Player::Init() {
  std::lock_guard api(apiMutex_);
  // Each entry point clears the code first, even the plain queries, so LastError speaks of the
  // latest call alone and must be read before another one is made.
  lastError_ = 0;
  if (decoder_) return true;
  int err = MPG123_OK;
  decoder_ = mpg123_new(nullptr, &err);
  if (!decoder_) {
    Fail(mpegapi::kErrDecoder);
    return false;
  }
  mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  // One output format for every stream: 16-bit signed, at the stream's own rate.
  mpg123_format_none(decoder_);
  // The table of allowed formats is empty at this point, so the library's rates are allowed again
  // one by one, with 16-bit samples only. PcmFormat::BytesPerFrame relies on this when it counts
  // two bytes a channel.
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) mpg123_format(decoder_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(decoder_, ReadSource, SeekSource, nullptr) != MPG123_OK) {
    mpg123_delete(decoder_);
    decoder_ = nullptr;
    Fail(mpegapi::kErrDecoder);
    return false;
  }
  return true;
}

void Player::Deinit() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  // The stream goes before the decoder is deleted, because the playback thread may still be
  // reading from it.
  CloseStream();
  if (decoder_) mpg123_delete(decoder_);
  decoder_ = nullptr;
}

void Player::OpenFile(const char* name) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  // The old stream is closed before anything is checked, so a failed open leaves the player closed
  // and not on the previous stream.
  CloseStream();
  if (!decoder_) return Fail(mpegapi::kErrDecoder);
  auto source = OpenFileSource(name ? name : "");
  if (!source) return Fail(mpegapi::kErrInput);
  Attach(std::move(source));
}

void Player::OpenStream(const StreamCallbacks& callbacks) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  CloseStream();
  if (!decoder_) return Fail(mpegapi::kErrDecoder);
  auto source = OpenCallbackSource(callbacks);
  if (!source) return Fail(mpegapi::kErrInput);
  Attach(std::move(source));
}

// Opens the decoder on the source and learns the format and length from the first frames.
bool Player::Attach(std::unique_ptr<Source> source) {
  source_ = std::move(source);
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open_handle(decoder_, source_.get()) != MPG123_OK ||
      mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
    mpg123_close(decoder_);
    source_.reset();
    Fail(mpegapi::kErrInput);
    return false;
  }
  format_ = PcmFormat{rate, channels};
  if (source_->Seekable()) {
    // The scan walks the whole stream, which makes the length below exact even when the bitrate
    // varies, and then returns to where it was.
    mpg123_scan(decoder_);
  } else if (int64_t size = source_->Size(); size > 0) {
    mpg123_set_filesize(decoder_, static_cast<off_t>(size));  // for an estimate of the length
  }
  off_t length = mpg123_length(decoder_);
  // mpg123_length gives a negative value when the length is unknown; it is kept as 0.
  lengthFrames_ = length > 0 ? static_cast<int64_t>(length) : 0;
  mpg123_frameinfo info{};
  if (mpg123_info(decoder_, &info) == MPG123_OK) {
    bitrate_ = info.bitrate;
    layer_ = info.layer;
  }
  decodedFrames_ = 0;
  startFrame_ = endFrame_ = 0;
  std::lock_guard state(stateMutex_);
  mode_ = mpegapi::kModeStopped;
  paused_ = false;
  return true;
}

void Player::CloseStream() {
  // Order matters: the thread uses both the output and the decoder, so it is joined first, and the
  // decoder is closed while the source it holds a bare pointer to still exists.
  StopThread();
  output_.reset();
  if (source_ && decoder_) mpg123_close(decoder_);
  source_.reset();
  endedFlag_ = nullptr;
  std::lock_guard state(stateMutex_);
  mode_ = mpegapi::kModeClosed;
}

void Player::Close() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  CloseStream();
}

// Puts the decoder at a frame of the stream; a stream that cannot seek can only go back to
// its start, by rewinding the source and opening it anew.
bool Player::MoveTo(int64_t frame) {
  if (frame == decodedFrames_) return true;
  if (source_->Seekable()) {
    // The offset counts samples per channel, the same unit as decodedFrames_.
    if (mpg123_seek(decoder_, static_cast<off_t>(frame), SEEK_SET) < 0) return false;
    decodedFrames_ = frame;
    return true;
  }
  if (frame != 0) return false;
  mpg123_close(decoder_);
  long rate = 0;
  int channels = 0, encoding = 0;
  // The reopened stream must have the rate and channels found by Attach, since format_ and the
  // positions computed from it stay in use.
  if (!source_->Rewind() || mpg123_open_handle(decoder_, source_.get()) != MPG123_OK ||
      mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || rate != format_.rate ||
      channels != format_.channels)
    return false;
  decodedFrames_ = 0;
  return true;
}

int32_t Player::Play(int32_t startMs, int32_t endMs, mpegapi::Bool8* ended) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  {
    std::lock_guard state(stateMutex_);
    if (mode_ != mpegapi::kModeStopped && mode_ != mpegapi::kModeEnded) {
      Fail(mpegapi::kErrMode);
      return -1;
    }
  }
  // Kept for later runs: Restart uses both values, and a Seek during playback keeps the end. A
  // negative start means the beginning, and an end of zero or less means no end position.
  lastStartMs_ = startMs > 0 ? startMs : 0;
  lastEndMs_ = endMs > 0 ? endMs : 0;
  // The playback thread writes through this pointer, and it is kept until the next Play or until
  // the stream closes, so the caller's byte must live that long.
  endedFlag_ = ended;
  return StartPlayback(MsToFrames(lastStartMs_));
}

void Player::Restart() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  if (!source_) return Fail(mpegapi::kErrMode);
  StopThread();
  StartPlayback(MsToFrames(lastStartMs_));
}

int32_t Player::StartPlayback(int64_t start) {
  // The decoder is positioned before the thread exists, because from then on DecodeAll reads from
  // it without a lock.
  if (!MoveTo(start)) {
    Fail(source_->Seekable() ? mpegapi::kErrInput : mpegapi::kErrNonSeekable);
    return -1;
  }
  startFrame_ = start;
  endFrame_ = lastEndMs_ > 0 ? MsToFrames(lastEndMs_) : 0;
  // The old output is destroyed before the new one opens. With the PCM file device this closes the
  // file before the same path is opened again and emptied, so after a Seek during playback the
  // file holds only the new run.
  output_.reset();
  output_ = device_ == mpegapi::kDevicePcmFile ? OpenPcmFileOutput(outFile_, format_) : OpenDefaultOutput(format_);
  if (!output_) {
    Fail(mpegapi::kErrOutput);
    return -1;
  }
  {
    // Set before the thread starts: a very short run can reach kModeEnded at once, and setting the
    // mode afterwards would overwrite that.
    std::lock_guard state(stateMutex_);
    mode_ = mpegapi::kModePlaying;
    paused_ = false;
  }
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
  return 0;
}

void Player::StopThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard state(stateMutex_);
    // Changed under the mutex that DecodeAll waits with, so the notification cannot fall between
    // its check of the condition and its sleep, which would leave the join below waiting for good.
    stop_ = true;
    paused_ = false;
  }
  resumed_.notify_all();
  // stateMutex_ must not be held here, since Run may need it before it can return.
  thread_.join();
  stop_ = false;
}

void Player::Run() {
  SetCurrentThreadPriorityValue(priority_);
  bool reachedEnd = DecodeAll();
  // A drain that fails by itself still counts as the end; only one cut short by stop_ does not.
  if (reachedEnd) reachedEnd = output_->Drain(stop_) || !stop_;
  std::lock_guard state(stateMutex_);
  // StopThread sets stop_ under this same mutex, so a run that is being stopped leaves the mode
  // and the caller's byte alone.
  if (!reachedEnd || stop_) return;
  mode_ = mpegapi::kModeEnded;
  // The caller's byte: an atomic store, so a caller that reads it atomically sees it whole.
  if (endedFlag_) __atomic_store_n(endedFlag_, mpegapi::Bool8{1}, __ATOMIC_RELEASE);
}

// Decodes to the end (or to the end position) into the output. True when the stream ended
// (a decoding error or a failing device ends it too, so that the caller moves on); false
// when stopped.
bool Player::DecodeAll() {
  std::vector<uint8_t> buffer(kDecodeChunk);
  const size_t frameBytes = static_cast<size_t>(format_.BytesPerFrame());
  while (!stop_) {
    {
      std::unique_lock state(stateMutex_);
      resumed_.wait(state, [this] { return !paused_ || stop_; });
    }
    if (stop_) return false;
    size_t done = 0;
    int result = mpg123_read(decoder_, buffer.data(), buffer.size(), &done);
    // Output::Write takes whole frames, so a trailing part of one is cut. A full chunk loses
    // nothing, as 16384 divides by both 2 and 4.
    done -= done % frameBytes;
    // A read can return its last bytes together with the end or an error, so the loop is left only
    // after they have been written.
    bool last = result != MPG123_OK && result != MPG123_NEW_FORMAT;
    if (endFrame_ > 0) {
      int64_t left = endFrame_ - decodedFrames_;
      if (left <= 0) return true;
      // Cuts the chunk at the end position. With endFrame_ 44100 and 43000 frames decoded, 1100
      // are left, so of 4096 stereo frames only 4400 bytes are written.
      if (static_cast<int64_t>(done / frameBytes) >= left) {
        done = static_cast<size_t>(left) * frameBytes;
        last = true;
      }
    }
    if (result == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(decoder_, &rate, &channels, &encoding);
      // The device was opened for one format; a stream that changes it ends here.
      if (rate != format_.rate || channels != format_.channels) last = true;
    }
    if (done > 0) {
      decodedFrames_ += static_cast<int64_t>(done / frameBytes);
      // Write returns false both on a stop and on a device failure; stop_ tells them apart, and a
      // failure counts as the end.
      if (!output_->Write(buffer.data(), done, stop_)) return !stop_;
    }
    mpg123_frameinfo info{};
    // Read again after each chunk, because the bitrate of a stream may change from frame to frame.
    if (mpg123_info(decoder_, &info) == MPG123_OK) bitrate_ = info.bitrate;
    if (last) return true;
  }
  return false;
}

void Player::Pause(bool resume) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  std::lock_guard state(stateMutex_);
  if (resume) {
    if (mode_ == mpegapi::kModePlaying) return;  // nothing to resume
    if (mode_ != mpegapi::kModePaused) return Fail(mpegapi::kErrMode);
    output_->SetPaused(false);
    paused_ = false;
    mode_ = mpegapi::kModePlaying;
    resumed_.notify_all();
    return;
  }
  if (mode_ != mpegapi::kModePlaying) return Fail(mpegapi::kErrMode);
  // The output is paused as well as the decoding loop, since the audio already queued in it would
  // otherwise play on.
  output_->SetPaused(true);
  paused_ = true;
  mode_ = mpegapi::kModePaused;
}

void Player::Stop() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  {
    std::lock_guard state(stateMutex_);
    if (mode_ != mpegapi::kModePlaying && mode_ != mpegapi::kModePaused) return Fail(mpegapi::kErrMode);
  }
  StopThread();
  output_.reset();
  std::lock_guard state(stateMutex_);
  mode_ = mpegapi::kModeStopped;
}

void Player::SetPriority(int32_t priority) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  // Run reads this once as it starts, so a change applies from the next start of the thread.
  priority_ = priority;
}

void Player::SetOutputDevice(int32_t device, const char* filename) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  if (device != mpegapi::kDeviceWave && device != mpegapi::kDevicePcmFile) return Fail(mpegapi::kErrOutput);
  // Used when StartPlayback next opens an output; one that is already open carries on.
  device_ = device;
  outFile_ = filename ? filename : "";
}

int32_t Player::Mode() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  std::lock_guard state(stateMutex_);
  return mode_;
}

void Player::ResetMode() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  std::lock_guard state(stateMutex_);
  // Only an ended stream is reset; other modes stay as they are.
  if (mode_ == mpegapi::kModeEnded) mode_ = mpegapi::kModeStopped;
}

// Widened before multiplying: 60000 ms at 44100 Hz gives 2,646,000,000, too large for 32 bits,
// before the division brings it to 2,646,000 frames.
int64_t Player::MsToFrames(int32_t ms) const { return static_cast<int64_t>(ms) * format_.rate / 1000; }

int32_t Player::FramesToMs(int64_t frames) const {
  // The rate is zero until a first stream has been attached.
  if (format_.rate <= 0) return 0;
  int64_t ms = frames * 1000 / format_.rate;
  return ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

int32_t Player::CurrentPos() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  if (!source_) return 0;
  if (!output_) return FramesToMs(decodedFrames_);
  // Counts what has been heard, as decodedFrames_ runs ahead by what the output still holds. A
  // start at frame 44100 plus 22050 played frames at 44100 Hz gives 1500 ms.
  return FramesToMs(startFrame_ + output_->PlayedFrames());
}

int32_t Player::Length() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  return source_ ? FramesToMs(lengthFrames_) : 0;
}

int32_t Player::Frequency() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  return source_ ? static_cast<int32_t>(format_.rate) : 0;
}

int32_t Player::Bitrate() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  return source_ ? bitrate_.load() : 0;
}

int32_t Player::Layer() {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  return source_ ? layer_.load() : 0;
}

// Moves the position; playback that was running continues from there.
void Player::Seek(int32_t ms) {
  std::lock_guard api(apiMutex_);
  lastError_ = 0;
  if (!source_) return Fail(mpegapi::kErrMode);
  if (!source_->Seekable()) return Fail(mpegapi::kErrNonSeekable);
  bool running = thread_.joinable();
  bool wasPaused = false;
  {
    std::lock_guard state(stateMutex_);
    wasPaused = mode_ == mpegapi::kModePaused;
    // A run that has played out leaves its thread joinable, so the mode must agree as well. Both
    // are read before StopThread, which joins the thread and clears paused_.
    running = running && (mode_ == mpegapi::kModePlaying || wasPaused);
  }
  StopThread();
  int64_t frame = MsToFrames(ms > 0 ? ms : 0);
  if (running) {
    if (StartPlayback(frame) == 0 && wasPaused) {
      // StartPlayback begins in playing mode, so the pause from before the seek is put back.
      std::lock_guard state(stateMutex_);
      output_->SetPaused(true);
      paused_ = true;
      mode_ = mpegapi::kModePaused;
    }
    return;
  }
  if (!MoveTo(frame)) Fail(mpegapi::kErrInput);
}

}  // namespace mpegdll
