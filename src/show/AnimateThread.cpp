#include "show/AnimateThread.h"

#include "show/Lumorascreen.h"
#include "slideshow/FramePacer.h"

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

void TAnimateThread::SleepUntil(double t) {
  SurfaceHost& host = owner_.host_;
  for (;;) {
    const double left = (t - host.PreciseTime()) / host.ClockRate();  // of the system's time
    if (left <= 0 || terminated_) return;
    // The condition's wait may be as coarse as the system's timer (15.6 ms on Windows): the
    // last of the wait is left to the host's finer one.
    if (left <= 20) {
      host.WaitUntil(t);
      return;
    }
    SleepFor(static_cast<uint32_t>(left - 17));
  }
}

void TAnimateThread::Execute() {
  MainThreadQueue& queue = owner_.host_.Queue();
  SurfaceHost& host = owner_.host_;
  host.SetCurrentThreadPriority(priority_);
  auto show = [this] {
    owner_.ShowFrame();
    if (!owner_.destroying_ && owner_.OnProgress) owner_.OnProgress(owner_);
  };
  try {
    if (owner_.framesOnThread_) {
      owner_.MakeFramesOnThread();
      if (owner_.showStart_) {
        owner_.BuildFrame(false);
        queue.Send(show);
      }
    }
    double period = 0, vblank = 0;
    if (!host.DisplayRefresh(period, vblank)) period = 0;
    FramePacer pacer;
    pacer.Start(host.PreciseTime(), owner_.delay_, period, vblank);
    bool first = true;
    while (!terminated_ && !owner_.manual_ && !owner_.stopping_ && !owner_.EndReached()) {
      if (owner_.offThread_) {
        // The next frame is built while it waits for its time: only showing it is left then.
        // The first is timed once it is built: on the refresh after, where its build overran
        // its time, rather than at once between two.
        owner_.progress_ = owner_.NextProgress();
        double due = 0;
        if (first) {
          owner_.frameTime_ = host.PreciseTime();
          owner_.BuildFrame(false);
          due = pacer.Next(host.PreciseTime());
          owner_.frameTime_ = due;  // as the others are known: by when they were due
          first = false;
        } else {
          due = pacer.Next(host.PreciseTime());
          owner_.frameTime_ = due;
          owner_.BuildFrame(false);
        }
        SleepUntil(due);
        if (terminated_ || owner_.manual_ || owner_.stopping_) break;
        queue.Send(show);
      } else {
        SleepUntil(pacer.Next(host.PreciseTime()));
        if (terminated_ || owner_.manual_ || owner_.stopping_) break;
        queue.Send([this] { owner_.NextStep(); });
      }
    }
  } catch (...) {
    // A failed frame ends the run; the end handler below still runs.
    owner_.runFailed_ = true;
  }
  // A run that failed before its frames were made leaves no picture change waiting.
  owner_.framesReady_ = true;
  const bool ended = owner_.EndReached() && !terminated_ && !owner_.manual_ && !owner_.stopping_;
  try {
    queue.Send([this] { owner_.TransitionDone(); });
  } catch (...) {
  }
  // A moving picture goes on moving until the next transition (or the end) ends this thread:
  // a frame a refresh, each built while it waits for its time.
  if (ended && owner_.moving_ && owner_.offThread_) {
    try {
      double period = 0, vblank = 0;
      if (!host.DisplayRefresh(period, vblank)) period = 0;
      FramePacer pacer;
      pacer.Start(host.PreciseTime(), period > 0 ? period : 16, period, vblank);
      while (!terminated_) {
        const double due = pacer.Next(host.PreciseTime());
        owner_.frameTime_ = due;
        owner_.BuildFrame(false);
        SleepUntil(due);
        if (terminated_) break;
        queue.Send([this] {
          owner_.ShowFrame();
          if (!owner_.destroying_ && owner_.OnMovingFrame) owner_.OnMovingFrame(owner_);
        });
      }
    } catch (...) {
    }
  }
  host.AnimationThreadEnds();
  finished_ = true;
  queue.Notify();
}

}  // namespace lumora
