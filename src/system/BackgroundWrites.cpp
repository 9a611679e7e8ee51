/*
 * Queues file writes under one mutex and carries them out one at a time on a thread that the first
 * request starts. Replace and Append go through Ask, which merges or queues them; Run takes them
 * from the front. One condition variable wakes Run for work or the end, and Finish once nothing is
 * waiting or being written.
 */
#include "system/BackgroundWrites.h"

namespace lumora {

BackgroundWrites::~BackgroundWrites() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  // Run empties the queue before it returns, so the remaining callbacks run during this join.
  if (thread_.joinable()) thread_.join();
}

void BackgroundWrites::Replace(const std::string& file, std::string content, Done done) {
  Ask(Write{true, file, std::move(content), {}, std::move(done)});
}

void BackgroundWrites::Append(const std::string& file, std::string bytes, std::function<bool()> still, Done done) {
  Ask(Write{false, file, std::move(bytes), std::move(still), std::move(done)});
}

void BackgroundWrites::Ask(Write w) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The latest waiting write of the file, if it replaces it too, is this one's to make: an
    // append after it keeps the two apart.
    auto last = waiting_.rbegin();
    while (last != waiting_.rend() && last->file != w.file) ++last;
    if (w.replace && last != waiting_.rend() && last->replace) {
      Done before = std::move(last->done);
      Done after = std::move(w.done);
      last->bytes = std::move(w.bytes);
      // One write now answers two requests: both callbacks get its result, the earlier request's
      // first.
      last->done = [before = std::move(before), after = std::move(after)](bool ok) {
        if (before) before(ok);
        if (after) after(ok);
      };
    } else {
      waiting_.push_back(std::move(w));
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

void BackgroundWrites::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void BackgroundWrites::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // ending, with nothing left to write
    Write w = std::move(waiting_.front());
    // Taken out before the lock is released, so Ask cannot merge into a write that has begun;
    // writing_ keeps Finish waiting meanwhile.
    waiting_.pop_front();
    writing_ = true;
    lock.unlock();
    // A write left out this way does not call done either.
    if (!w.still || w.still()) {
      const bool ok = w.replace ? files_.ReplaceFileContent(w.file, w.bytes) : files_.AppendToFile(w.file, w.bytes);
      if (w.done) w.done(ok);
    }
    lock.lock();
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace lumora
