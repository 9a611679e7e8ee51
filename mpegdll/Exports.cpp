// The library's 19 entry points, by the names callers resolve; each forwards to the one
// player of the process.
#include "MpegApi.h"
#include "Player.h"

#if defined(_WIN32)
// Offers a flat C interface over one C++ player, built on first use and shared by every caller, so
// opening, playing and querying act on the same state. C linkage keeps the exported names free of
// C++ mangling, so they can be looked up as written. Most functions pass their arguments straight
// on; init, Open and Pause adapt theirs or the result.
#define MPEG_EXPORT extern "C" __declspec(dllexport)
#else
#define MPEG_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
// Initialisation of a local static is thread-safe, so simultaneous first calls still share one
// player.
mpegdll::Player& Instance() {
  // Never destroyed: a caller may still hold a playing stream when the process ends.
  static auto* player = new mpegdll::Player;
  return *player;
}
}  // namespace

using namespace mpegapi;

MPEG_EXPORT int32_t MPEG_CALL init() { return Instance().Init() ? 1 : 0; }
// The player object itself remains, so later calls reach the same one.
MPEG_EXPORT void MPEG_CALL deinit() { Instance().Deinit(); }
MPEG_EXPORT void MPEG_CALL Open(const char* name, int32_t mode, OpenStreamFn open, CloseStreamFn close,
                                RestartStreamFn restart, ReadStreamFn read, SeekStreamFn seek,
                                StreamSizeFn size, void* user) {
  // Any other mode is taken as a file name, and the callbacks and user are then ignored; in stream
  // mode it is name that goes unused.
  if (mode == kOpenStream) {
    Instance().OpenStream({open, close, restart, read, seek, size, user});
  } else {
    Instance().OpenFile(name);
  }
}
// Only the low byte counts: 0x100 pauses and 0x101 resumes.
MPEG_EXPORT void MPEG_CALL Pause(int32_t resume) { Instance().Pause((resume & 0xFF) != 0); }
MPEG_EXPORT void MPEG_CALL Restart() { Instance().Restart(); }
MPEG_EXPORT void MPEG_CALL Stop() { Instance().Stop(); }
MPEG_EXPORT void MPEG_CALL SetPriority(int32_t priority) { Instance().SetPriority(priority); }
MPEG_EXPORT void MPEG_CALL SetOutputDevice(int32_t device, const char* filename) {
  Instance().SetOutputDevice(device, filename);
}
// The ended pointer is handed on and may be written after this returns, so the caller's flag must
// outlive the call.
MPEG_EXPORT int32_t MPEG_CALL Play(int32_t startPos, int32_t endPos, Bool8* ended) {
  return Instance().Play(startPos, endPos, ended);
}
MPEG_EXPORT void MPEG_CALL Close() { Instance().Close(); }
MPEG_EXPORT int32_t MPEG_CALL GetFrequency() { return Instance().Frequency(); }
MPEG_EXPORT int32_t MPEG_CALL GetBitrate() { return Instance().Bitrate(); }
MPEG_EXPORT int32_t MPEG_CALL GetLayer() { return Instance().Layer(); }
MPEG_EXPORT int32_t MPEG_CALL GetPlayerMode() { return Instance().Mode(); }
MPEG_EXPORT int32_t MPEG_CALL GetCurrentPos() { return Instance().CurrentPos(); }
MPEG_EXPORT int32_t MPEG_CALL GetLength() { return Instance().Length(); }
MPEG_EXPORT void MPEG_CALL ResetPlayerMode() { Instance().ResetMode(); }
MPEG_EXPORT void MPEG_CALL Seek(int32_t pos) { Instance().Seek(pos); }
MPEG_EXPORT int32_t MPEG_CALL LastError() { return Instance().LastError(); }
