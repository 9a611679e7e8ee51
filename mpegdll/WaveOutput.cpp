// The default output on Windows: the wave mapper through waveOut, fed from a ring of
// buffers that the device hands back through an event.
#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstring>
#include <vector>

#include "Output.h"

namespace mpegdll {
namespace {

// Plays PCM through a ring of waveOut buffers, together about a second of sound. Write copies into
// the current buffer and Submit queues it once full; WHDR_DONE marks a buffer as free, set by hand
// at first and by the device after playing. FreeHeader and Drain wait on the event but decide by
// that flag. The filling state belongs to the thread that writes, while SetPaused and PlayedFrames
// use only the device handle and the fixed format.
constexpr int kBuffers = 8;  // each holds an eighth of a second

// The device sets WHDR_DONE from its own thread.
bool IsDone(const WAVEHDR& h) { return (*static_cast<const volatile DWORD*>(&h.dwFlags) & WHDR_DONE) != 0; }

class WaveOutput final : public Output {
 public:
  WaveOutput(HWAVEOUT wave, HANDLE event, PcmFormat format) : wave_(wave), event_(event), format_(format) {
    // Rounded to whole frames before multiplying, so no frame is split between buffers: 44100 / 8
    // gives 5512 frames, or 22048 bytes in stereo.
    size_t bytes = static_cast<size_t>(format.rate / 8) * format.BytesPerFrame();
    for (int i = 0; i < kBuffers; ++i) {
      data_[i].resize(bytes);
      WAVEHDR& h = headers_[i];
      std::memset(&h, 0, sizeof h);
      // The header keeps this address, so the vectors must not be resized from here on.
      h.lpData = reinterpret_cast<LPSTR>(data_[i].data());
      h.dwBufferLength = static_cast<DWORD>(bytes);
      waveOutPrepareHeader(wave_, &h, sizeof h);
      h.dwFlags |= WHDR_DONE;  // free to fill
    }
  }
  ~WaveOutput() override {
    // The reset hands back the buffers still queued; a queued header cannot be unprepared. The
    // event goes last, as the open device may still signal it.
    waveOutReset(wave_);
    for (WAVEHDR& h : headers_) waveOutUnprepareHeader(wave_, &h, sizeof h);
    waveOutClose(wave_);
    CloseHandle(event_);
  }

  bool Write(const uint8_t* data, size_t bytes, const std::atomic<bool>& stop) override {
    while (bytes > 0) {
      WAVEHDR* h = FreeHeader(stop);
      if (!h) return false;
      size_t room = data_[current_].size() - filled_;
      size_t n = bytes < room ? bytes : room;
      std::memcpy(data_[current_].data() + filled_, data, n);
      filled_ += n;
      data += n;
      bytes -= n;
      if (filled_ == data_[current_].size() && !Submit()) return false;
    }
    return true;
  }

  bool Drain(const std::atomic<bool>& stop) override {
    // The last buffer is seldom full, and nothing else would queue it.
    if (filled_ > 0 && !Submit()) return false;
    for (;;) {
      bool busy = false;
      for (const WAVEHDR& h : headers_) busy |= !IsDone(h);
      if (!busy) return true;
      if (stop) return false;
      // The wait is limited to 50 ms so that stop is noticed even when no buffer comes back, as
      // while paused.
      WaitForSingleObject(event_, 50);
    }
  }

  void SetPaused(bool paused) override { paused ? waveOutPause(wave_) : waveOutRestart(wave_); }

  int64_t PlayedFrames() override {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(wave_, &time, sizeof time) != MMSYSERR_NOERROR) return 0;
    // The device may answer in another unit than the one asked for.
    if (time.wType == TIME_BYTES) return time.u.cb / format_.BytesPerFrame();
    return time.u.sample;
  }

 private:
  // The buffer being filled, waiting for the device to hand one back when all are queued.
  WAVEHDR* FreeHeader(const std::atomic<bool>& stop) {
    WAVEHDR* h = &headers_[current_];
    while (!IsDone(*h)) {
      if (stop) return nullptr;
      WaitForSingleObject(event_, 50);
    }
    return h;
  }
  bool Submit() {
    WAVEHDR& h = headers_[current_];
    // Shorter than the buffer when called from Drain. Write measures its room by the vector, so
    // this does not shrink later fills.
    h.dwBufferLength = static_cast<DWORD>(filled_);
    // Cleared before the call, because the device may set it again at any time afterwards.
    h.dwFlags &= ~WHDR_DONE;
    if (waveOutWrite(wave_, &h, sizeof h) != MMSYSERR_NOERROR) {
      // The buffer was not queued, so it is marked free again; otherwise a later wait for it would
      // last until stop.
      h.dwFlags |= WHDR_DONE;
      return false;
    }
    current_ = (current_ + 1) % kBuffers;
    filled_ = 0;
    return true;
  }

  HWAVEOUT wave_;
  HANDLE event_;
  PcmFormat format_;
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::vector<uint8_t>, kBuffers> data_;
  int current_ = 0;
  size_t filled_ = 0;
};

}  // namespace

std::unique_ptr<Output> OpenDefaultOutput(PcmFormat format) {
  if (format.channels <= 0 || format.rate <= 0) return nullptr;
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = static_cast<WORD>(format.channels);
  wf.nSamplesPerSec = static_cast<DWORD>(format.rate);
  wf.wBitsPerSample = 16;
  wf.nBlockAlign = static_cast<WORD>(format.BytesPerFrame());
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!event) return nullptr;
  HWAVEOUT wave = nullptr;
  if (waveOutOpen(&wave, WAVE_MAPPER, &wf, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    CloseHandle(event);
    return nullptr;
  }
  // From here the object owns both handles and closes them.
  return std::make_unique<WaveOutput>(wave, event, format);
}

void SetCurrentThreadPriorityValue(int32_t priority) { SetThreadPriority(GetCurrentThread(), priority); }

}  // namespace mpegdll
