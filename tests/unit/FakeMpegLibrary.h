// A stand-in for the MP3 library: every entry point records its call and answers what the
// test has set, so that the component's calls and its handling of answers can be checked.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MpegApi.h"
#include "system/DynamicLibrary.h"

namespace lumora::test {

namespace fake {

// These globals are shared by the whole test program and outlive each Library, so a test has to
// clear what an earlier one left. Keys are the names given to Answer, plus "ends at once" and
// "LastError".
inline std::map<std::string, int32_t> answers;
inline std::vector<std::string> calls;
inline mpegapi::Bool8* endedFlag = nullptr;  // what the last Play was given
// Records the call first, then looks up its answer; a name the test has not set answers 0.
inline int32_t Answer(const char* name) {
  calls.push_back(name);
  auto it = answers.find(name);
  return it == answers.end() ? 0 : it->second;
}
inline int32_t MPEG_CALL init() { return Answer("init"); }
inline void MPEG_CALL deinit() { Answer("deinit"); }
inline void MPEG_CALL open(const char* name, int32_t, mpegapi::OpenStreamFn, mpegapi::CloseStreamFn, mpegapi::RestartStreamFn,
                    mpegapi::ReadStreamFn, mpegapi::SeekStreamFn, mpegapi::StreamSizeFn, void*) {
  // The file name becomes part of the record, so opening a.mp3 is logged as "Open a.mp3". The
  // temporary string lives until Answer returns, and Answer stores a copy.
  Answer(name ? (std::string("Open ") + name).c_str() : "Open");
}
inline void MPEG_CALL pause(int32_t) { Answer("Pause"); }
inline void MPEG_CALL restart() { Answer("Restart"); }
inline void MPEG_CALL stop() { Answer("Stop"); }
inline void MPEG_CALL setPriority(int32_t p) { Answer(("SetPriority " + std::to_string(p)).c_str()); }
inline void MPEG_CALL setOutputDevice(int32_t, const char*) { Answer("SetOutputDevice"); }
// Keeps the caller's pointer after returning, so a test can raise the flag later to play the end
// of a track; the flag must still exist then.
inline int32_t MPEG_CALL play(int32_t, int32_t, mpegapi::Bool8* ended) {
  endedFlag = ended;
  // Only the presence of the key counts, not its value. The flag is then already set before Play
  // returns.
  if (answers.count("ends at once")) *ended = 1;
  return Answer("Play");
}
inline void MPEG_CALL close() { Answer("Close"); }
inline int32_t MPEG_CALL getPlayerMode() { return Answer("GetPlayerMode"); }
inline int32_t MPEG_CALL getCurrentPos() { return Answer("GetCurrentPos"); }
inline int32_t MPEG_CALL getLength() { return Answer("GetLength"); }
inline int32_t MPEG_CALL query() { return 0; }
inline void MPEG_CALL seek(int32_t) {}
inline void MPEG_CALL none() {}
// Leaves no record, so asking for the error does not disturb an expected list of calls.
inline int32_t MPEG_CALL lastError() { return answers.count("LastError") ? answers["LastError"] : 0; }

class Library final : public DynamicLibrary {
 public:
  explicit Library(std::string missing) : missing_(std::move(missing)) {}
  void* Resolve(const char* name) override {
    // The casts drop the signatures, so each function above must match the type its caller casts
    // back to.
    static const std::map<std::string, void*> table = {
        {"init", reinterpret_cast<void*>(init)},
        {"deinit", reinterpret_cast<void*>(deinit)},
        {"Open", reinterpret_cast<void*>(open)},
        {"Pause", reinterpret_cast<void*>(pause)},
        {"Restart", reinterpret_cast<void*>(restart)},
        {"Stop", reinterpret_cast<void*>(stop)},
        {"SetPriority", reinterpret_cast<void*>(setPriority)},
        {"SetOutputDevice", reinterpret_cast<void*>(setOutputDevice)},
        {"Play", reinterpret_cast<void*>(play)},
        {"Close", reinterpret_cast<void*>(close)},
        {"GetFrequency", reinterpret_cast<void*>(query)},
        {"GetBitrate", reinterpret_cast<void*>(query)},
        {"GetLayer", reinterpret_cast<void*>(query)},
        {"GetPlayerMode", reinterpret_cast<void*>(getPlayerMode)},
        {"GetCurrentPos", reinterpret_cast<void*>(getCurrentPos)},
        {"GetLength", reinterpret_cast<void*>(getLength)},
        {"ResetPlayerMode", reinterpret_cast<void*>(none)},
        {"Seek", reinterpret_cast<void*>(seek)},
        {"LastError", reinterpret_cast<void*>(lastError)}};
    // Plays a library that lacks this one entry point.
    if (name == missing_) return nullptr;
    // A name outside the table throws std::out_of_range instead of passing for a missing entry
    // point.
    return table.at(name);
  }
  // Goes into the same list as the calls, so a test can check that unloading comes after deinit.
  void Unload() override { calls.push_back("unloaded"); }

 private:
  std::string missing_;
};
}  // namespace fake

}  // namespace lumora::test
