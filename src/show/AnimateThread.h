// The animation thread: times the frames of one transition and has the main thread draw each.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lumora {

class TCustomLumorascreen;

class TAnimateThread {
 public:
  explicit TAnimateThread(TCustomLumorascreen& owner);
  ~TAnimateThread();  // joins; call only once Finished()
  TAnimateThread(const TAnimateThread&) = delete;
  TAnimateThread& operator=(const TAnimateThread&) = delete;

  void Terminate();
  bool Finished() const { return finished_; }

 private:
  void Execute();
  void SleepFor(uint32_t ms);

  TCustomLumorascreen& owner_;
  const int priority_;  // read on the main thread, before the thread starts
  std::atomic<bool> terminated_{false}, finished_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace lumora
