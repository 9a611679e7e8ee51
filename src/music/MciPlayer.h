// The platform's media player for everything that is not played through the MP3 library.
#pragma once

#include <functional>
#include <string>

namespace lumora {

class MciPlayer {
 public:
  virtual ~MciPlayer() = default;
  virtual void Close() = 0;
  // Opens the file with the device its type calls for.
  virtual bool Open(const std::string& file) = 0;
  // Plays once from the start; OnNotify runs on the main thread when playback stops, told
  // whether the device failed to play it.
  virtual bool Play() = 0;
  virtual bool IsPlaying() = 0;
  virtual void Stop() = 0;
  std::function<void(bool failed)> OnNotify;
};

}  // namespace lumora
