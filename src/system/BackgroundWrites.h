// Small files written on a thread of their own, in the order asked: a write that waits for the
// disk (a flush takes tens of milliseconds, a share longer) never holds up the thread that
// shows frames.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "system/FileSystem.h"

namespace lumora {

class BackgroundWrites {
 public:
  // done is called on the writing thread with whether the write succeeded.
  using Done = std::function<void(bool)>;
  // A write of a file that has not begun yet gives way to a later one that replaces it: only
  // the last of a run of replacements is written. When still says no at the write's turn, the
  // write is left out.
  explicit BackgroundWrites(FileSystem& files) : files_(files) {}
  // Ends after the writes asked for.
  ~BackgroundWrites();
  BackgroundWrites(const BackgroundWrites&) = delete;
  BackgroundWrites& operator=(const BackgroundWrites&) = delete;

  void Replace(const std::string& file, std::string content, Done done = {});
  void Append(const std::string& file, std::string bytes, std::function<bool()> still = {}, Done done = {});
  // Waits until every write asked for so far is done.
  void Finish();

 private:
  struct Write {
    bool replace;
    std::string file, bytes;
    std::function<bool()> still;
    Done done;
  };
  void Ask(Write w);
  void Run();

  FileSystem& files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Write> waiting_;
  bool writing_ = false, ending_ = false;
  std::thread thread_;  // made at the first write
};

}  // namespace lumora
