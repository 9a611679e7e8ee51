// The animation thread: times the frames of one transition, builds each (unless the run has frame
// hooks, which the main thread runs) and has the main thread show it.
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
  // Until the host's PreciseTime reaches t, ending early when the thread is terminated.
  void SleepUntil(double t);

  TCustomLumorascreen& owner_;
  const int priority_;  // read on the main thread, before the thread starts
  std::atomic<bool> terminated_{false}, finished_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace lumora
