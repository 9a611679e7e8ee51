// The flat interface of the MP3 library (mpegdll): the 19 entry points and the six stream
// callbacks, shared by the library and by the player component that loads it.
// Arguments are 32-bit and use the Windows standard calling convention on 32-bit Windows.
#pragma once

#include <cstdint>

#if defined(_WIN32) && defined(__i386__)
#define MPEG_CALL __attribute__((stdcall))
#else
#define MPEG_CALL
#endif

namespace mpegapi {

using Bool8 = uint8_t;  // a one-byte Boolean: 0 false, anything else true

// Player modes answered by GetPlayerMode.
enum Mode : int32_t {
  kModeClosed = 0,   // no stream open
  kModeStopped = 1,  // open, not playing (new or stopped)
  kModePaused = 2,
  kModePlaying = 3,
  kModeEnded = 4,    // played to its end
};

// Error codes answered by LastError.
enum Error : int32_t {
  kErrNone = 0,
  kErrDecoder = 1,      // internal decoder error
  kErrMode = 2,         // incorrect mode
  kErrInput = 3,        // input stream error
  kErrNonSeekable = 4,  // input stream is non-seekable
  kErrOutput = 5,       // output device failure
  kErrNameTooLong = 6,  // a name does not fit its buffer
};

// Output devices of SetOutputDevice.
enum Device : int32_t { kDeviceWave = 0, kDevicePcmFile = 2 };

// Positions and lengths are in milliseconds.

// Stream callbacks; the first argument is the user data handed to Open.
using OpenStreamFn = void(MPEG_CALL*)(void* user, Bool8* nonseekable, void** context);
using CloseStreamFn = void(MPEG_CALL*)(void* user, void* context);
using RestartStreamFn = void(MPEG_CALL*)(void* user, void* context, Bool8* res);
using ReadStreamFn = void(MPEG_CALL*)(void* user, void* context, void* buffer, int32_t toRead,
                                      int32_t* read, Bool8* res);
using SeekStreamFn = void(MPEG_CALL*)(void* user, void* context, int32_t numbytes,
                                      int32_t moveMethod, int32_t* res);
using StreamSizeFn = void(MPEG_CALL*)(void* user, void* context, int32_t* res);

// Entry points, by the names the library exports.
using InitFn = int32_t(MPEG_CALL*)();  // non-zero low byte = ready
using DeinitFn = void(MPEG_CALL*)();
using OpenFn = void(MPEG_CALL*)(const char* name, int32_t mode, OpenStreamFn, CloseStreamFn,
                                RestartStreamFn, ReadStreamFn, SeekStreamFn, StreamSizeFn,
                                void* user);
using PauseFn = void(MPEG_CALL*)(int32_t resume);  // low byte 0 = pause, 1 = resume
using VoidFn = void(MPEG_CALL*)();                 // Stop, Restart, Close, ResetPlayerMode
using SetPriorityFn = void(MPEG_CALL*)(int32_t priority);
using SetOutputDeviceFn = void(MPEG_CALL*)(int32_t device, const char* filename);
using PlayFn = int32_t(MPEG_CALL*)(int32_t startPos, int32_t endPos, Bool8* ended);
using QueryFn = int32_t(MPEG_CALL*)();  // modes, positions, lengths, LastError...
using SeekFn = void(MPEG_CALL*)(int32_t pos);

inline constexpr int32_t kOpenFile = 0;
inline constexpr int32_t kOpenStream = 1;

}  // namespace mpegapi
