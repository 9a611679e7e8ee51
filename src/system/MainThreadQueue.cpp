/*
 * Hands jobs from other threads to the main thread and blocks each sender until its job has run.
 * Send queues a pointer and calls wake_; RunPending or ServeUntil then runs the jobs through
 * RunLocked, with the mutex released during each.
 */
#include "system/MainThreadQueue.h"

namespace lumora {

void MainThreadQueue::Send(std::function<void()> run) {
  Job job;
  job.run = std::move(run);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The job lives on this stack frame, so Send must not return before finished is set.
    jobs_.push_back(&job);
  }
  changed_.notify_all();
  if (wake_) wake_();
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return job.finished; });
  if (job.error) std::rethrow_exception(job.error);
}

void MainThreadQueue::RunLocked(std::unique_lock<std::mutex>& lock) {
  while (!jobs_.empty()) {
    Job* job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    std::exception_ptr error;
    try {
      job->run();
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    job->error = error;
    job->finished = true;
    // Once the lock is next released the sender may return and destroy the job, so it is not
    // touched after this.
    changed_.notify_all();
  }
}

void MainThreadQueue::RunPending() {
  std::unique_lock<std::mutex> lock(mutex_);
  RunLocked(lock);
}

bool MainThreadQueue::ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    RunLocked(lock);
    // Checked under the lock, so that a Notify after this check cannot be missed.
    if (done()) return true;
    // Waits without a deadline, since adding the largest duration to the current time would
    // overflow.
    if (timeout == std::chrono::milliseconds::max()) {
      if (jobs_.empty()) changed_.wait(lock);
      continue;
    }
    const auto left = timeout - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (left.count() <= 0) return false;
    if (jobs_.empty()) changed_.wait_for(lock, left);
  }
}

// Passing through the mutex holds the signal back until a ServeUntil between its check and its
// wait is really waiting.
void MainThreadQueue::Notify() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

}  // namespace lumora
