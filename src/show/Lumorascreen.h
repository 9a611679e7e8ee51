// The picture surface: shows one picture and moves to the next through an animated
// transition. It keeps the shown image in its screen buffer, paints it over a background into
// its paint buffer, and runs transitions frame by frame, timed on an animation thread or in
// place. It reaches its window only through the SurfaceHost.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "pictures/Composition.h"
#include "pictures/MovingPicture.h"
#include "pictures/PictureLoader.h"
#include "system/FileSystem.h"
#include "slideshow/SurfaceHost.h"
#include "slideshow/Bitmap.h"
#include "slideshow/FrameDiff.h"
#include "slideshow/FrameRenderer.h"
#include "slideshow/Geometry.h"
#include "slideshow/Picture.h"

namespace lumora {

class TAnimateThread;
class TCustomLumorascreen;
class PlatformPictures;

enum class TBackgroundMode { bmNone, bmTiled, bmStretched, bmCentered };
enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
enum class TAlign { alNone, alClient };

using TNotifyEvent = std::function<void(TCustomLumorascreen&)>;
using TCustomDrawEvent = std::function<void(TCustomLumorascreen&, Bitmap& picture, Bitmap& screen)>;

class TCustomLumorascreen {
 public:
  explicit TCustomLumorascreen(SurfaceHost& host);
  virtual ~TCustomLumorascreen();
  TCustomLumorascreen(const TCustomLumorascreen&) = delete;
  TCustomLumorascreen& operator=(const TCustomLumorascreen&) = delete;

  // Pictures. Changing Picture does not change what is shown; a transition does.
  const TPicture& Picture() const { return picture_; }
  void SetPicture(TPicture picture);
  const TPicture& BgPicture() const { return bgPicture_; }
  void SetBgPicture(TPicture picture);
  TBackgroundMode BgMode() const { return bgMode_; }
  void SetBgMode(TBackgroundMode mode);

  // Layout.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool StretchFine() const { return stretchFine_; }
  void SetStretchFine(bool on);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign a) { align_ = a; }
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  // Position in the parent and size; the host reports every change.
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  Rect ClientRect() const { return {0, 0, width_, height_}; }
  bool TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(bool on) { transparentMode_ = on; }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor c) { transparentColor_ = c; }

  // Transition settings.
  uint8_t Style() const { return style_; }
  void SetStyle(uint8_t s) { style_ = s; }
  uint16_t Step() const { return step_; }
  void SetStep(uint16_t s);  // kept within 1 to 100
  uint16_t Delay() const { return delay_; }
  void SetDelay(uint16_t ms) { delay_ = ms; }
  bool Reverse() const { return reverse_; }
  void SetReverse(bool on) { reverse_ = on; }
  bool Threaded() const { return threaded_; }
  void SetThreaded(bool on) { threaded_ = on; }
  TThreadPriority ThreadPriority() const { return threadPriority_; }
  SurfaceHost& Host() { return host_; }
  void SetThreadPriority(TThreadPriority p) { threadPriority_ = p; }
  bool Manual() const { return manual_; }
  void SetManual(bool on);

  // The run.
  uint8_t Progress() const { return progress_; }
  // The time the frame shown (or being built) was due, on the host's precise clock.
  double FrameTime() const { return frameTime_; }
  void SetProgress(uint32_t value);
  bool Animating() const { return animating_; }
  void Animate();
  void Stop();

  // Pictures from files. ShowPicture loads the file into Picture and, with ComposePicture on,
  // composes it for the surface; it never raises. The services must be set first.
  void SetPictureServices(FileSystem* files, TextRenderer* text, PlatformPictures* platform);
  TextRenderer* TextServices() const { return text_; }
  // The dots an inch of the screen the surface is on: captions' points become its pixels.
  void SetDpi(uint32_t dpi) {
    dpi_ = dpi;
    Compose.CaptionFont.Dpi = static_cast<int32_t>(dpi);
  }
  uint32_t Dpi() const { return dpi_; }
  PlatformPictures* PlatformServices() const { return platform_; }
  void ShowPicture(const std::string& fileName);
  // The same for a picture decoded beforehand (its own size given, as it may have been
  // decoded smaller or already fitted): composition only.
  void ShowDecodedPicture(Bitmap decoded, const LoadedSize& own);
  // A picture already composed for the surface (off this thread, say): nothing is done to it.
  void ShowComposedPicture(Bitmap composed);
  // A picture that moves: first (its first frame) becomes the picture, and from the start of
  // the transition that brings it in, every frame shows it further along its path, the frames
  // between transitions too (made on the animation thread when threaded; in place, one each
  // MotionStep).
  void ShowMovingPicture(std::shared_ptr<const MovingPicture> moving, Bitmap first);
  // In place: the frame of the moving picture for now. Nothing while a transition runs, when
  // threaded or without a moving picture.
  void MotionStep();
  // Ends the frames of the moving picture made between transitions.
  void StopMotion();
  bool Moving() const { return moving_ != nullptr; }
  Composition Compose;  // the composition fields
  // The generator of this surface and the show that drives it: transitions, placement and
  // the driver's own choices draw from it, all on the surface's thread.
  RandomSource& Random() { return renderer_.Random; }

  // Painting. Paint composes the control into the paint buffer, which the host then puts on
  // the screen (leaving TransparentColor pixels undrawn in transparent mode). Given an area,
  // only that part is composed again; the rest of the buffer keeps what it held.
  void Paint(const Rect& area);
  void Paint() { Paint(ClientRect()); }
  const Bitmap& PaintBuffer() const { return paintBuffer_; }
  const Bitmap& ScreenBuffer() const { return screen_; }
  Rect BufferRect() const { return bufferRect_; }
  void RepaintBufferRect(Rect r);
  void ClearScreen();
  // Repaints the whole control now.
  void Refresh();
  // The host's paint handler brackets Paint with these, so that repaint requests made while
  // painting are dropped instead of nesting.
  void BeginPaint() { painting_ = true; }
  void EndPaint() { painting_ = false; }
  // Paint bracketed so, for hosts without a window that paint as soon as they are asked.
  void PaintNow() { PaintNow(ClientRect()); }
  void PaintNow(const Rect& area) {
    BeginPaint();
    Paint(area);
    EndPaint();
  }

  TNotifyEvent OnChange, OnProgress, OnComplete, OnMouseEnter, OnMouseLeave;
  // After each frame of a moving picture shown between transitions.
  TNotifyEvent OnMovingFrame;
  // The frame hooks get the frame being built as their screen. A run started while any of
  // them is set builds its frames on the main thread; others build them on the animation
  // thread and only show them on the main one.
  TCustomDrawEvent OnCustomDraw, OnBeforeNewFrame, OnAfterNewFrame;
  // The thread that built the frame shown last.
  std::thread::id LastFrameBuiltOn() const { return builtOn_; }

 protected:
  virtual void PictureChanged();

 private:
  friend class TAnimateThread;

  void BgPictureChanged();
  void Repaint();
  void UpdateBufferRect();
  // Where a screen buffer of w x h is shown.
  Rect PlaceOf(int32_t w, int32_t h) const;
  bool HasBackground() const;
  bool HasFrameHooks() const;
  void AdjustToPicture();
  void PrepareFrames();
  void RunLoop();
  void RunInPlace();
  uint8_t NextProgress() const;
  void NextStep();
  bool EndReached() const;
  void RenderFrame();
  // Builds the frame at the current Progress into work_ and finds what it changes against the
  // screen buffer; ShowFrame (main thread) then makes it the screen buffer and repaints that.
  void BuildFrame(bool hooks);
  void ShowFrame();
  // The frames of the run, made on the animation thread when PrepareFrames left them to it.
  void MakeFramesOnThread();
  // Main thread: a picture change waits until the animation thread has taken its copy.
  void WaitForFrames();
  void TransitionDone();
  // Puts the picture up whole at once, the run's frames released: what a run that failed ends on.
  void CutToPicture();
  void WaitForThread();
  Rect StretchTarget() const;

  SurfaceHost& host_;
  FileSystem* files_ = nullptr;
  TextRenderer* text_ = nullptr;
  uint32_t dpi_ = 96;
  PlatformPictures* platform_ = nullptr;
  TPicture picture_, bgPicture_;
  TBackgroundMode bgMode_ = TBackgroundMode::bmTiled;
  bool autoSize_ = true, center_ = false, stretch_ = false, stretchFine_ = false;
  TAlign align_ = TAlign::alNone;
  TColor color_ = 0xFFFFFF;
  int32_t left_ = 0, top_ = 0, width_ = 100, height_ = 100;
  bool transparentMode_ = false;
  TColor transparentColor_ = 0;

  // Read by the animation thread between frames; written on the main thread only.
  std::atomic<uint8_t> style_{101};
  std::atomic<uint16_t> step_{4}, delay_{30};
  std::atomic<uint8_t> progress_{0};
  std::atomic<bool> reverse_{false}, manual_{false}, stopping_{false}, cutToEnd_{false};
  bool threaded_ = true;
  TThreadPriority threadPriority_ = TThreadPriority::tpNormal;
  bool animating_ = false;
  bool painting_ = false, destroying_ = false;

  Bitmap screen_, paintBuffer_;
  Bitmap oldFrame_, newFrame_;
  // The frame being built; shown by exchanging it with the screen buffer.
  Bitmap work_;
  FrameDiff diff_;
  // What the frame shown last drew over its starting picture (whole at the start of a run),
  // and what it changed on the screen.
  std::vector<Rect> drawnBefore_, changed_;
  std::thread::id builtOn_;
  Rect frameRect_;  // where the frame being built will be shown
  // This run's frames are built on the animation thread; it makes the two frames itself first.
  bool offThread_ = false, framesOnThread_ = false, showStart_ = false;
  std::atomic<bool> framesReady_{true};
  // The run ended on a failure (its frames could not be made: memory short, say).
  std::atomic<bool> runFailed_{false};
  // A reverse run of an effect draws the pair exchanged, from the old picture back to the new.
  bool exchanged_ = false;
  Rect bufferRect_;
  FrameRenderer renderer_;
  PixelCopier copier_;
  // The moving picture of Picture, and the one the frames show since its transition began
  // (at movingStart_); frameTime_ is the time of the frame being built.
  std::shared_ptr<const MovingPicture> pictureMoving_, moving_;
  double movingStart_ = 0, frameTime_ = 0;
  FramingRenderer framing_;
  TAnimateThread* thread_ = nullptr;             // the running thread, cleared by TransitionDone
  std::unique_ptr<TAnimateThread> threadOwner_;  // kept until the thread has ended and is joined
};

// The surface as the show uses it; the base class holds everything.
class TLumorascreen : public TCustomLumorascreen {
 public:
  using TCustomLumorascreen::TCustomLumorascreen;
};

}  // namespace lumora
