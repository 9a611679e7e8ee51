// A clip that plays while it shows: its frames decoded a few ahead on a thread of its own, at
// the size of its place on the surface, and each drawn once its time has come. Never more than
// a few frames are held, whatever the clip's length.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "pictures/ClipDecoder.h"
#include "pictures/Composition.h"
#include "pictures/MovingPicture.h"

namespace lumora {

class ClipPicture final : public MovingPicture {
 public:
  // Fits the clip on a w x h surface as a picture is fitted (c.FitAlways enlarges a small one),
  // with what shows around it and its caption from c; its first frame goes to first, whole
  // (the surface's size). It plays for its length, at most maxSeconds. A frame drawn shows the
  // latest one decoded whose time has come; with waitForFrames (a show on a clock of its own),
  // the one whose time it is, waited for. Throws PictureError where not even the first frame
  // can be had.
  static std::shared_ptr<ClipPicture> Start(std::unique_ptr<ClipDecoder> clip, Composition& c, int32_t w, int32_t h,
                                            TColor colour, TextRenderer* text, double maxSeconds, bool waitForFrames,
                                            Bitmap& first);
  ~ClipPicture() override;  // ends the decoding

  void Draw(Bitmap& frame, double ms, FramingRenderer& renderer) const override;
  // On a clock of its own, waits for the decoder to have the next frame or to have ended, so
  // that the answer goes by the frames drawn alone.
  bool Stopped() const override;
  // How long it plays.
  double Seconds() const { return seconds_; }
  // Whether its frames ended before their time (damaged or cut short part-way): the last one
  // stays.
  bool Failed() const;

  ClipPicture(Bitmap backdrop, Rect place, CaptionLayer caption, std::unique_ptr<ClipDecoder> clip, double seconds);

 private:
  struct Frame {
    Bitmap Pixels;  // the place's size
    double Seconds = 0;
  };
  static constexpr size_t kAhead = 3;

  void DecodeAhead();

  const Bitmap backdrop_;  // the surface without the clip; empty when the clip covers it
  const Rect place_;
  const CaptionLayer caption_;
  std::unique_ptr<ClipDecoder> clip_;
  const double seconds_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable std::deque<Frame> ready_;  // decoded, not shown yet, in order
  mutable Frame shown_;
  mutable std::vector<Bitmap> spare_;  // the memory of a frame shown, for the next one (at most one)
  bool ending_ = false, ended_ = false, failed_ = false, waitForFrames_ = false;
  std::thread decoder_;
};

}  // namespace lumora
