// A folder whose listing waits at a gate, and a wait for what a listing thread brings.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "system/FileSystem.h"

namespace lumora::test {

// Lists one folder through a gate: the names before `at` at once, the rest once it opens.
class GatedFolder final : public ForwardingFileSystem {
 public:
  GatedFolder(FileSystem& inner, std::string folder, int at) : ForwardingFileSystem(inner), folder_(std::move(folder)), at_(at) {}
  bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) override {
    int given = 0;
    return FileSystem::ForEachFile(folder, [&](std::string name) {
      if (folder == folder_ && given++ == at_) {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [this] { return open_; });
      }
      return found(std::move(name));
    });
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(m_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::string folder_;
  int at_;
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Waits for what a listing thread brings; the bound only keeps a broken listing from
// hanging the tests.
template <class Condition>
bool Eventually(Condition condition) {
  for (int i = 0; i < 60000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

}  // namespace lumora::test
