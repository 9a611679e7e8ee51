#include "show/Lumorascreen.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pictures/PictureLoader.h"
#include "show/AnimateThread.h"

namespace lumora {

TCustomLumorascreen::TCustomLumorascreen(SurfaceHost& host) : host_(host) { Compose.Random = &renderer_.Random; }

TCustomLumorascreen::~TCustomLumorascreen() {
  destroying_ = true;
  if (threadOwner_) {
    threadOwner_->Terminate();  // in a transition, or making a moving picture's frames
    WaitForThread();
  }
}

// --- properties ---

void TCustomLumorascreen::SetPicture(TPicture picture) {
  WaitForFrames();
  picture_ = std::move(picture);
  pictureMoving_ = nullptr;
  PictureChanged();
}

void TCustomLumorascreen::SetBgPicture(TPicture picture) {
  bgPicture_ = std::move(picture);
  BgPictureChanged();
}

void TCustomLumorascreen::SetBgMode(TBackgroundMode mode) {
  if (mode == bgMode_) return;
  bgMode_ = mode;
  if (bgPicture_.HasGraphic()) Repaint();
}

void TCustomLumorascreen::SetAutoSize(bool on) {
  if (on == autoSize_) return;
  autoSize_ = on;
  if (on) AdjustToPicture();
}

void TCustomLumorascreen::SetCenter(bool on) {
  if (on == center_) return;
  center_ = on;
  if (picture_.HasGraphic()) {
    UpdateBufferRect();
    if (!screen_.Empty()) Repaint();
  }
}

void TCustomLumorascreen::SetStretch(bool on) {
  if (on == stretch_) return;
  stretch_ = on;
  if (!screen_.Empty()) Repaint();
}

void TCustomLumorascreen::SetStretchFine(bool on) {
  if (on == stretchFine_) return;
  stretchFine_ = on;
  if (!screen_.Empty()) Repaint();
}

void TCustomLumorascreen::SetStep(uint16_t s) { step_ = std::clamp<uint16_t>(s, 1, 100); }

void TCustomLumorascreen::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  const bool resized = width != width_ || height != height_;
  if (resized) StopMotion();  // its frames are of the size before
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (resized) {
    // Taken now, before pictures and frames: when memory runs short they fail, not the paint.
    // Until painted it holds the colour, as the control shows then.
    try {
      paintBuffer_.Resize(width_, height_, color_);
    } catch (const std::bad_alloc&) {
    }
  }
  if (resized && picture_.HasGraphic()) {
    UpdateBufferRect();
    if (!screen_.Empty()) Repaint();
  }
}

void TCustomLumorascreen::PictureChanged() {
  if (destroying_) return;
  if (picture_.HasGraphic() && autoSize_) AdjustToPicture();
  if (OnChange) OnChange(*this);
}

void TCustomLumorascreen::BgPictureChanged() {
  if (bgMode_ != TBackgroundMode::bmNone) Repaint();
}

void TCustomLumorascreen::AdjustToPicture() {
  if (!picture_.HasGraphic() || align_ != TAlign::alNone) return;
  SetBounds(left_, top_, picture_.Graphic->Width(), picture_.Graphic->Height());
}

// --- pictures from files ---

void TCustomLumorascreen::SetPictureServices(FileSystem* files, TextRenderer* text, PlatformPictures* platform) {
  files_ = files;
  text_ = text;
  platform_ = platform;
}

void TCustomLumorascreen::ShowPicture(const std::string& fileName) {
  try {
    if (!files_) return;
    WaitForFrames();
    const bool compose = Compose.ComposePicture;
    const LoadedSize full =
        LoadPicture(picture_, fileName, *files_, color_, platform_, compose ? &Compose : nullptr, width_, height_);
    if (compose) ComposeLoaded(*picture_.Graphic, Compose, width_, height_, color_, text_, full);
    pictureMoving_ = nullptr;
    PictureChanged();
  } catch (...) {
    // A picture that cannot be shown leaves the one before it.
  }
}

void TCustomLumorascreen::ShowDecodedPicture(Bitmap decoded, const LoadedSize& own) {
  try {
    WaitForFrames();
    picture_.Graphic = std::move(decoded);
    if (Compose.ComposePicture) ComposeLoaded(*picture_.Graphic, Compose, width_, height_, color_, text_, own);
    pictureMoving_ = nullptr;
    PictureChanged();
  } catch (...) {
  }
}

void TCustomLumorascreen::ShowComposedPicture(Bitmap composed) {
  WaitForFrames();
  picture_.Graphic = std::move(composed);
  pictureMoving_ = nullptr;
  PictureChanged();
}

void TCustomLumorascreen::ShowMovingPicture(std::shared_ptr<const MovingPicture> moving, Bitmap first) {
  WaitForFrames();
  picture_.Graphic = std::move(first);
  pictureMoving_ = std::move(moving);
  PictureChanged();
}

void TCustomLumorascreen::MotionStep() {
  if (animating_ || threaded_ || !moving_ || screen_.Empty()) return;
  frameTime_ = host_.PreciseTime();
  RenderFrame();
  if (OnMovingFrame) OnMovingFrame(*this);
}

void TCustomLumorascreen::StopMotion() {
  // The animation thread outlives its transition only to make a moving picture's frames.
  if (!threadOwner_ || thread_) return;
  threadOwner_->Terminate();
  WaitForThread();
}

// --- geometry and painting ---

void TCustomLumorascreen::Repaint() {
  if (!painting_ && !destroying_) host_.InvalidateRect({left_, top_, left_ + width_, top_ + height_});
}

void TCustomLumorascreen::UpdateBufferRect() {
  if (!screen_.Empty()) bufferRect_ = PlaceOf(screen_.Width(), screen_.Height());
}

Rect TCustomLumorascreen::PlaceOf(int32_t w, int32_t h) const {
  if (!center_) return {0, 0, w, h};
  const int32_t dx = (width_ - w) / 2, dy = (height_ - h) / 2;
  return {dx, dy, dx + w, dy + h};
}

bool TCustomLumorascreen::HasBackground() const {
  return bgPicture_.HasGraphic() && !bgPicture_.Graphic->Empty() && bgMode_ != TBackgroundMode::bmNone;
}

bool TCustomLumorascreen::HasFrameHooks() const { return OnBeforeNewFrame || OnAfterNewFrame || OnCustomDraw; }

Rect TCustomLumorascreen::StretchTarget() const {
  return stretchFine_ ? FitRect(bufferRect_, ClientRect()) : ClientRect();
}

void TCustomLumorascreen::Paint(const Rect& area) {
  paintBuffer_.Resize(width_, height_);
  const Rect client = ClientRect();
  const Rect within = Intersection(area, client);
  if (within.Width() <= 0 || within.Height() <= 0) return;
  auto fill = [&](const Rect& r) {
    const Rect f = Intersection(r, within);
    paintBuffer_.FillRect(f.Left, f.Top, f.Right, f.Bottom, color_);
  };
  const bool background = HasBackground();
  const Rect shown = screen_.Empty() ? Rect{} : (stretch_ ? StretchTarget() : bufferRect_);
  if (background || shown.Width() <= 0 || shown.Height() <= 0) {
    fill(client);
  } else {
    // Only what the screen buffer leaves uncovered needs the colour.
    for (const Rect& r : Around(client, shown)) fill(r);
  }
  if (background) {
    const Bitmap& bg = *bgPicture_.Graphic;
    const Rect whole{0, 0, bg.Width(), bg.Height()};
    switch (bgMode_) {
      case TBackgroundMode::bmTiled: TileDraw(paintBuffer_, client, bg, copier_, within); break;
      case TBackgroundMode::bmStretched: copier_.Copy(paintBuffer_, client, bg, whole, within); break;
      case TBackgroundMode::bmCentered: {
        const int32_t x = (width_ - bg.Width()) / 2, y = (height_ - bg.Height()) / 2;
        copier_.Copy(paintBuffer_, Rect{x, y, x + bg.Width(), y + bg.Height()}, bg, whole, within);
        break;
      }
      case TBackgroundMode::bmNone: break;
    }
  }
  if (!screen_.Empty())
    copier_.Copy(paintBuffer_, shown, screen_, Rect{0, 0, screen_.Width(), screen_.Height()}, within);
}

void TCustomLumorascreen::RepaintBufferRect(Rect r) {
  if (stretch_) {
    const Rect t = StretchTarget();
    const int32_t bw = bufferRect_.Width(), bh = bufferRect_.Height();
    r = {t.Left + MulDiv(r.Left, t.Width(), bw), t.Top + MulDiv(r.Top, t.Height(), bh),
         t.Left + MulDiv(r.Right, t.Width(), bw), t.Top + MulDiv(r.Bottom, t.Height(), bh)};
  } else {
    r = {r.Left + bufferRect_.Left, r.Top + bufferRect_.Top, r.Right + bufferRect_.Left, r.Bottom + bufferRect_.Top};
    r = {std::max(r.Left, bufferRect_.Left), std::max(r.Top, bufferRect_.Top), std::min(r.Right, bufferRect_.Right),
         std::min(r.Bottom, bufferRect_.Bottom)};
  }
  if (!destroying_) host_.InvalidateRect({r.Left + left_, r.Top + top_, r.Right + left_, r.Bottom + top_});
}

void TCustomLumorascreen::Refresh() {
  Repaint();
  if (!painting_) host_.UpdateNow();
}

void TCustomLumorascreen::ClearScreen() {
  if (animating_ || screen_.Empty()) return;
  StopMotion();
  moving_ = nullptr;
  screen_ = Bitmap();
  if (!destroying_) host_.InvalidateRect({left_, top_, left_ + width_, top_ + height_});
}

// --- the run ---

void TCustomLumorascreen::Animate() {
  if (animating_ || !picture_.HasGraphic()) return;
  StopMotion();
  animating_ = true;
  runFailed_ = false;
  moving_ = pictureMoving_;
  movingStart_ = host_.PreciseTime();
  frameTime_ = movingStart_;
  try {
    PrepareFrames();
    if (!manual_) RunLoop();
  } catch (...) {
    animating_ = false;
    CutToPicture();
    throw;
  }
}

void TCustomLumorascreen::CutToPicture() {
  // The frames of the run go first: they hold the memory that was short.
  oldFrame_ = Bitmap();
  newFrame_ = Bitmap();
  try {
    if (destroying_ || !picture_.HasGraphic()) return;
    const Bitmap& picture = *picture_.Graphic;
    moving_ = nullptr;
    screen_.Resize(picture.Width(), picture.Height(), color_);
    screen_.CopyPixelsFrom(picture);
    UpdateBufferRect();
    Repaint();
  } catch (...) {
    // Without even that, the screen keeps what it shows.
  }
}

void TCustomLumorascreen::PrepareFrames() {
  const Bitmap& picture = *picture_.Graphic;
  offThread_ = threaded_ && !manual_ && !HasFrameHooks();
  // Without stretching or a background picture, the old frame comes from the screen buffer
  // alone, and the animation thread makes both frames: this thread only starts it.
  framesOnThread_ = offThread_ && !stretch_ && !HasBackground();
  exchanged_ = reverse_;
  cutToEnd_ = false;
  drawnBefore_.assign(1, Rect{0, 0, INT32_MAX, INT32_MAX});
  if (framesOnThread_) {
    framesReady_ = false;
    const uint8_t start = reverse_ ? 100 : 0;
    // As on this thread, the start frame is shown only when it is not the Progress already.
    showStart_ = progress_ != start;
    progress_ = start;
    return;
  }
  const Rect before = bufferRect_;
  const bool sized = screen_.Width() == picture.Width() && screen_.Height() == picture.Height();
  screen_.Resize(picture.Width(), picture.Height(), color_);
  UpdateBufferRect();
  // A screen buffer of another size or place: the old frame below is made from what the window
  // shows where the new one lies, so only what lies around it (the colour now) is painted
  // again; a 4K repaint of the same picture costs a frame or more. A background, or a
  // transparent colour over it, shows through: the whole control is repainted.
  if (!sized || before != bufferRect_) {
    if (HasBackground() || transparentMode_) {
      Repaint();
    } else if (!painting_ && !destroying_) {
      for (const Rect& r : Around(ClientRect(), stretch_ ? StretchTarget() : bufferRect_))
        if (r.Width() > 0 && r.Height() > 0) host_.InvalidateRect({r.Left + left_, r.Top + top_, r.Right + left_, r.Bottom + top_});
    }
  }
  // The old frame is what the screen shows now where, and at the scale at which, the new
  // picture will be shown.
  // The two frames keep their memory from one transition to the next: under Wine, fresh pages
  // for two full-screen frames cost more (10-30 ms) than the rest of the turn's start.
  oldFrame_.Resize(screen_.Width(), screen_.Height());
  oldFrame_.Fill(color_);
  const Rect source = stretch_ ? StretchTarget() : bufferRect_;
  if (source.Width() > 0 && source.Height() > 0)
    copier_.Copy(oldFrame_, Rect{0, 0, screen_.Width(), screen_.Height()}, paintBuffer_, source);
  newFrame_ = picture;  // into the memory it has
  frameRect_ = bufferRect_;
  // Reversed, the frame at Progress p is the forward frame of the exchanged pair: the run
  // starts on the old picture and ends on the new one, the effect's motion running backwards.
  SetProgress(reverse_ ? 100 : 0);
}

void TCustomLumorascreen::MakeFramesOnThread() {
  const Bitmap& picture = *picture_.Graphic;
  const int32_t w = picture.Width(), h = picture.Height();
  // Where the screen buffer is shown now, and where the new picture will be.
  const Rect now = bufferRect_;
  const Rect then = PlaceOf(w, h);
  oldFrame_.Reshape(w, h);
  // The screen buffer where it overlaps, the colour around it.
  const Rect shared = screen_.Empty() ? Rect{then.Left, then.Top, then.Left, then.Top} : Intersection(now, then);
  const Rect in{shared.Left - then.Left, shared.Top - then.Top, shared.Right - then.Left, shared.Bottom - then.Top};
  for (const Rect& r : Around(Rect{0, 0, w, h}, in)) oldFrame_.FillRect(r.Left, r.Top, r.Right, r.Bottom, color_);
  for (int32_t y = shared.Top; y < shared.Bottom; ++y)
    CopyPixels(oldFrame_.Row(y - then.Top) + 3 * in.Left, screen_.Row(y - now.Top) + 3 * (shared.Left - now.Left),
               shared.Width());
  newFrame_ = picture;
  frameRect_ = then;
  framesReady_ = true;
  host_.Queue().Notify();
}

void TCustomLumorascreen::WaitForFrames() {
  if (!framesReady_) host_.Queue().ServeUntil([this] { return framesReady_.load(); });
}

void TCustomLumorascreen::SetProgress(uint32_t value) {
  const uint8_t v = static_cast<uint8_t>(std::min<uint32_t>(value, 100));
  if (!animating_ || v == progress_) return;
  progress_ = v;
  RenderFrame();
  if (!destroying_ && OnProgress) OnProgress(*this);
}

void TCustomLumorascreen::RenderFrame() {
  BuildFrame(HasFrameHooks());
  ShowFrame();
}

void TCustomLumorascreen::BuildFrame(bool hooks) {
  Bitmap& next = newFrame_;
  // Once its transition has ended, a moving picture's frame is the picture alone: no effect
  // runs (nor draws from the surface's random source, which the show's thread uses meanwhile).
  const bool movingOn = moving_ && !animating_ && !hooks;
  // A moving picture comes in moving: the new frame is where it is at this frame's time.
  if (moving_) moving_->Draw(movingOn ? work_ : next, frameTime_ - movingStart_, framing_);
  const uint8_t style = movingOn ? 128 : style_.load();
  // Only the effects run exchanged: the cut of style 0 ends on the new picture either way.
  const bool exchanged = exchanged_ && style != 0 && style <= 127;
  const Bitmap& base = exchanged ? next : oldFrame_;
  if (!movingOn) work_.Reshape(base.Width(), base.Height());  // in the memory it has, where it fits
  // A frame drawn over its starting picture; without hooks, the renderer lays both at once.
  const bool over = !movingOn && (hooks || style == 0 || style > 127 || (exchanged && progress_ == 0));
  if (over) work_.CopyPixelsFrom(base);
  if (hooks && OnBeforeNewFrame) OnBeforeNewFrame(*this, next, work_);
  const Rect whole{0, 0, work_.Width(), work_.Height()};
  FrameRenderer::Changed drawn;
  if (style > 127) {
    // Nothing drawn over the picture it starts from.
  } else if (style == 0) {
    if (hooks && OnCustomDraw) {
      OnCustomDraw(*this, next, work_);
    } else {
      // No effect: a cut to the new picture (drawn below, at 100), and the run has ended.
      progress_ = 100;
      cutToEnd_ = true;
    }
    if (progress_ == 100) work_.CopyPixelsFrom(next);
    drawn.Rects[static_cast<size_t>(drawn.Count++)] = whole;
  } else if (exchanged && progress_ == 0) {
    // A reversed run ends on its picture whole, also for the styles whose first frame already
    // shows a sliver of the incoming picture.
    drawn.Rects[static_cast<size_t>(drawn.Count++)] = whole;
  } else {
    drawn = over ? renderer_.Draw(work_, exchanged ? oldFrame_ : next, style, progress_, step_)
                 : renderer_.Render(work_, base, exchanged ? oldFrame_ : next, style, progress_, step_);
    if (progress_ >= 100) {
      drawn.Count = 1;
      drawn.Rects[0] = whole;  // the last frame is the new picture whole
    }
  }
  if (hooks && OnAfterNewFrame) OnAfterNewFrame(*this, next, work_);
  if (hooks || moving_) {
    drawn.Count = 1;
    drawn.Rects[0] = whole;  // the hooks may have drawn anywhere, a moving picture changes all
  }
  // What differs from the frame before lies where either frame drew over its starting picture.
  diff_.Reset(work_.Width(), work_.Height());
  for (const Rect& r : drawnBefore_) diff_.Consider(r);
  drawnBefore_.assign(drawn.Rects.begin(), drawn.Rects.begin() + drawn.Count);
  for (const Rect& r : drawnBefore_) diff_.Consider(r);
  // The screen buffer is shown at bufferRect_, this frame will be at frameRect_: where the
  // window shows the colour around the screen buffer, the frame is compared with that.
  changed_ = diff_.Compare(work_, screen_, bufferRect_.Left - frameRect_.Left, bufferRect_.Top - frameRect_.Top, color_);
  builtOn_ = std::this_thread::get_id();
}

void TCustomLumorascreen::ShowFrame() {
  const Rect before = bufferRect_;
  std::swap(screen_, work_);
  UpdateBufferRect();
  for (const Rect& r : changed_) RepaintBufferRect(r);
  if (before != bufferRect_ && !destroying_) {
    // Where the screen buffer was shown and is no longer, the window shows the colour now.
    for (const Rect& p : Around(before, bufferRect_))
      if (p.Width() > 0 && p.Height() > 0) host_.InvalidateRect({p.Left + left_, p.Top + top_, p.Right + left_, p.Bottom + top_});
  }
  if (!painting_) host_.UpdateNow();
}

uint8_t TCustomLumorascreen::NextProgress() const {
  // A frame is a refresh of the display whatever the show's clock: where that clock runs
  // faster (tests of long runs), a frame takes the transition as much further.
  const uint32_t p = progress_,
                 step = static_cast<uint32_t>(std::min(100.0, std::max(1.0, host_.ClockRate()) * step_));
  return static_cast<uint8_t>(reverse_ ? (p < step ? 0 : p - step) : std::min<uint32_t>(p + step, 100));
}

void TCustomLumorascreen::NextStep() {
  frameTime_ = host_.PreciseTime();
  SetProgress(NextProgress());
}

bool TCustomLumorascreen::EndReached() const {
  return cutToEnd_ || (reverse_ ? progress_ == 0 : progress_ == 100);
}

void TCustomLumorascreen::RunLoop() {
  if (!threaded_) {
    RunInPlace();
    return;
  }
  if (threadOwner_) {
    threadOwner_->Terminate();  // one that ended without a transition (Manual)
    WaitForThread();
  }
  threadOwner_ = std::make_unique<TAnimateThread>(*this);
  thread_ = threadOwner_.get();
}

void TCustomLumorascreen::RunInPlace() {
  for (;;) {
    const uint32_t t0 = host_.TickCount();
    NextStep();
    if (EndReached()) {
      TransitionDone();
      return;
    }
    do {
      host_.ProcessMessages();
    } while (host_.TickCount() - t0 <= delay_ && animating_ && !manual_ && !stopping_);
    if (!animating_ || manual_ || stopping_) return;
  }
}

void TCustomLumorascreen::TransitionDone() {
  thread_ = nullptr;
  if (!stopping_ && manual_) return;
  animating_ = false;
  // A run that failed puts the new picture up at once, so that the show still moves on.
  if (runFailed_.exchange(false) && !stopping_) CutToPicture();
  if (!destroying_ && !stopping_ && OnComplete) OnComplete(*this);
}

void TCustomLumorascreen::WaitForThread() {
  TAnimateThread* t = threadOwner_.get();
  host_.Queue().ServeUntil([t] { return t->Finished(); });
  threadOwner_.reset();
}

void TCustomLumorascreen::Stop() {
  StopMotion();
  if (!animating_ || stopping_) return;
  stopping_ = true;
  struct Clear {
    std::atomic<bool>& flag;
    ~Clear() { flag = false; }
  } clear{stopping_};
  if (thread_) {
    thread_->Terminate();
    WaitForThread();
  } else {
    TransitionDone();
  }
}

void TCustomLumorascreen::SetManual(bool on) {
  if (on == manual_) return;
  manual_ = on;
  if (!animating_) progress_ = reverse_ ? 100 : 0;
  else if (!on) RunLoop();
}

}  // namespace lumora
