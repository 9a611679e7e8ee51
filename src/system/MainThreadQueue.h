// Runs jobs of other threads on the main thread and lets them wait for the result: the one
// piece of threading in the core. The main thread runs the jobs when the host tells it to
// (RunPending, after wake was called) and while it waits for a thread to end (ServeUntil).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

namespace lumora {

class MainThreadQueue {
 public:
  // wake is called from the sending thread; it asks the main thread to call RunPending soon
  // (a posted window message on Windows). It may be empty when the main thread serves itself.
  explicit MainThreadQueue(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

  // From any thread but the main one: runs job on the main thread and waits for it; an
  // exception thrown by the job is thrown again here.
  void Send(std::function<void()> job);

  // Main thread: runs every job waiting now.
  void RunPending();

  // Main thread: runs jobs as they come until done() holds. done is checked, under the queue's
  // lock, whenever a job has run or Notify was called; it must only read (atomic) flags.
  // Gives up after timeout and then answers false.
  bool ServeUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds::max());

  // Any thread: something that a ServeUntil condition reads has changed.
  void Notify();

 private:
  struct Job {
    std::function<void()> run;
    bool finished = false;
    std::exception_ptr error;
  };
  void RunLocked(std::unique_lock<std::mutex>& lock);

  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job*> jobs_;
};

}  // namespace lumora
