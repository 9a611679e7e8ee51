#include "show/AnimateThread.h"

#include "show/Lumorascreen.h"

namespace lumora {

TAnimateThread::TAnimateThread(TCustomLumorascreen& owner)
    : owner_(owner), priority_(static_cast<int>(owner.ThreadPriority())) {
  thread_ = std::thread([this] { Execute(); });
}

TAnimateThread::~TAnimateThread() {
  if (thread_.joinable()) thread_.join();
}

void TAnimateThread::Terminate() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void TAnimateThread::SleepFor(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return terminated_.load(); });
}

void TAnimateThread::Execute() {
  MainThreadQueue& queue = owner_.host_.Queue();
  owner_.host_.SetCurrentThreadPriority(priority_);
  try {
    while (!terminated_ && !owner_.manual_ && !owner_.stopping_) {
      const uint32_t t0 = owner_.host_.TickCount();
      queue.Send([this] { owner_.NextStep(); });
      const uint32_t elapsed = owner_.host_.TickCount() - t0;
      if (owner_.EndReached()) {
        terminated_ = true;
      } else if (elapsed < owner_.delay_) {
        SleepFor(owner_.delay_ - elapsed);
      }
    }
  } catch (...) {
    // A failed frame ends the run; the end handler below still runs.
  }
  try {
    queue.Send([this] { owner_.TransitionDone(); });
  } catch (...) {
  }
  finished_ = true;
  queue.Notify();
}

}  // namespace lumora
