#include "pictures/ClipPicture.h"

#include <algorithm>

#include "slideshow/Geometry.h"
#include "slideshow/PixelOps.h"

namespace lumora {

ClipPicture::ClipPicture(Bitmap backdrop, Rect place, CaptionLayer caption, std::unique_ptr<ClipDecoder> clip,
                         double seconds)
    : backdrop_(std::move(backdrop)),
      place_(place),
      caption_(std::move(caption)),
      clip_(std::move(clip)),
      seconds_(seconds) {}

std::shared_ptr<ClipPicture> ClipPicture::Start(std::unique_ptr<ClipDecoder> clip, Composition& c, int32_t w,
                                                int32_t h, TColor colour, TextRenderer* text, double maxSeconds,
                                                bool waitForFrames, Bitmap& first) {
  const ClipInfo info = clip->Info();
  int32_t pw = 0, ph = 0;
  FittedSize(info.Width, info.Height, w, h, c.FitAlways, pw, ph);
  pw = std::clamp(pw, 1, std::max(w, 1));
  ph = std::clamp(ph, 1, std::max(h, 1));
  const Rect place{(w - pw) / 2, (h - ph) / 2, (w - pw) / 2 + pw, (h - ph) / 2 + ph};
  Frame opening;
  if (!clip->NextFrame(pw, ph, opening.Pixels, opening.Seconds)) throw PictureError("a clip without frames");
  c.FittedHeight = ph;  // captions below or above go by the clip's place
  const double seconds = std::min(info.Seconds > 0 ? info.Seconds : maxSeconds, maxSeconds);
  auto m = std::make_shared<ClipPicture>(place != Rect{0, 0, w, h} ? Backdrop(c, w, h, colour) : Bitmap(), place,
                                         MakeCaptionLayer(c, w, h, text), std::move(clip), seconds);
  m->Width = w;
  m->Height = h;
  m->DurationMs = std::max(seconds * 1000, 1.0);
  m->shown_ = std::move(opening);
  FramingRenderer renderer;
  m->Draw(first, 0, renderer);
  m->waitForFrames_ = waitForFrames;  // from now on: the frames come from the thread below
  m->decoder_ = std::thread([p = m.get()] { p->DecodeAhead(); });
  return m;
}

ClipPicture::~ClipPicture() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (decoder_.joinable()) decoder_.join();
}

bool ClipPicture::Failed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failed_;
}

bool ClipPicture::Stopped() const {
  std::unique_lock<std::mutex> lock(mutex_);
  if (waitForFrames_) changed_.wait(lock, [this] { return ended_ || !ready_.empty(); });
  return failed_ && ready_.empty();
}

void ClipPicture::DecodeAhead() {
  for (;;) {
    Frame next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return ending_ || ready_.size() < kAhead; });
      if (ending_) return;
      if (!spare_.empty()) {
        next.Pixels = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    bool got = false, bad = false;
    try {
      got = clip_->NextFrame(place_.Width(), place_.Height(), next.Pixels, next.Seconds);
    } catch (...) {
      bad = true;  // damaged part-way, or no memory for the frame
    }
    const bool end = bad || !got || next.Seconds >= seconds_;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (end) {
        failed_ = bad;
        ended_ = true;
      } else {
        ready_.push_back(std::move(next));
      }
    }
    changed_.notify_all();
    if (end) return;
  }
}

void ClipPicture::Draw(Bitmap& frame, double ms, FramingRenderer&) const {
  {
    // The latest frame whose time has come; those passed over go back for the next ones. On a
    // clock of its own (a record) the frames of that time are waited for.
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      bool took = false;
      while (!ready_.empty() && ready_.front().Seconds * 1000 <= ms) {
        // One is all the decoder takes at a time: the memory of those passed over goes.
        if (spare_.empty()) spare_.push_back(std::move(shown_.Pixels));
        shown_ = std::move(ready_.front());
        ready_.pop_front();
        took = true;
      }
      if (took) changed_.notify_all();
      if (!waitForFrames_ || ended_ || !ready_.empty()) break;
      changed_.wait(lock);
    }
  }
  // Only this thread changes the frame shown.
  frame.Reshape(Width, Height);
  if (!backdrop_.Empty())
    for (const Rect& r : Around(Rect{0, 0, Width, Height}, place_))
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        CopyPixels(frame.Row(y) + 3 * r.Left, backdrop_.Row(y) + 3 * r.Left, r.Width());
  for (int32_t y = 0; y < place_.Height(); ++y)
    CopyPixels(frame.Row(place_.Top + y) + 3 * place_.Left, shown_.Pixels.Row(y), place_.Width());
  if (!caption_.Empty()) DrawCaptionLayer(frame, caption_);
}

}  // namespace lumora
