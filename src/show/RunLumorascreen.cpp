#include "show/RunLumorascreen.h"

#include <algorithm>
#include <cmath>

#include "pictures/ClipPicture.h"
#include "pictures/Composition.h"
#include "pictures/PictureLoader.h"
#include "settings/MediaLists.h"
#include "settings/SaverLocation.h"
#include "show/Captions.h"
#include "slideshow/Random.h"

namespace lumora {

namespace {

struct Speed {
  uint16_t step, delay;
};
// EffectSpeed2 1 (fastest) to 5 (slowest); other values leave the surface's own.
constexpr Speed kSpeeds[5] = {{10, 1}, {6, 20}, {4, 30}, {2, 30}, {1, 30}};

// Reads every file as the complement of its bytes: scrambled pictures are decoded from
// memory, with no clear copy written anywhere.
class UnscramblingFiles final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  std::optional<std::string> ReadFilePrefix(const std::string& path, size_t maxBytes, bool& truncated) override {
    std::optional<std::string> bytes = inner_.ReadFilePrefix(path, maxBytes, truncated);
    if (bytes)
      for (char& c : *bytes) c = static_cast<char>(~static_cast<unsigned char>(c));
    return bytes;
  }
  // Read whole through the complement above (a clip too), not in parts past it.
  std::unique_ptr<FileReader> OpenReader(const std::string& path) override { return FileSystem::OpenReader(path); }
  bool ReplaceFileContent(const std::string&, const std::string&) override { return false; }
};

bool Portrait(const LoadedSize& own, int32_t w, int32_t h) { return w > h && own.Height > own.Width; }

// Composes the picture beside the first of the candidates that is a portrait too (and, in a
// show of photos only, a camera's), each in its half of the surface, and gives its path;
// leaves the picture as it is and gives nothing when none is. A candidate that is no
// portrait costs its decode (at half the surface's size): a few are tried.
std::string PairWithPortrait(Bitmap& picture, const LoadedSize& own, const std::vector<std::string>& candidates,
                             FileSystem& files, Composition& c, int32_t w, int32_t h, TColor colour,
                             TextRenderer* text, PlatformPictures* platform, bool photosOnly) {
  for (const std::string& other : candidates) {
    TPicture second;
    LoadedSize its;
    try {
      its = LoadPicture(second, other, files, colour, platform, &c, w / 2, h);
    } catch (...) {
      continue;
    }
    if (!second.Graphic || !Portrait(its, w, h) || (photosOnly && !MadeByACamera(its))) continue;
    CaptionFromPicture(c, text, own);
    ComposePairPicture(picture, std::move(*second.Graphic), c, w, h, colour, text, {own.Width, own.Height},
                       {its.Width, its.Height});
    return other;
  }
  return {};
}

}  // namespace

// The next picture, decoded and fitted off the main thread while the current one is shown;
// shared with its worker, which may outlive the driver.
struct TRunLumorascreen::Prefetch {
  std::string path;
  std::optional<FileStamp> stamp;  // the file as it was decoded, to tell at the turn whether it changed
  Bitmap picture;
  LoadedSize own;
  // The surface's composition as it was when the decode began, with the picture's caption;
  // the picture is composed with it (placed, captioned) on the worker, which leaves in it
  // what the composition keeps for the next picture.
  Composition compose;
  RandomSource random;  // where the picture is placed, when at random
  // With motion: the picture moving (its first frame in picture), its path from this seed.
  std::shared_ptr<MovingPicture> moving;
  bool motion = false;
  MotionSettings motionSettings;
  uint32_t motionSeed = 0;
  double motionMs = 0;
  // A clip: it plays (motion off) for its length, at most maxClipSeconds.
  bool clip = false;
  double maxClipSeconds = 60;
  double clipMs = 0;
  bool waitForFrames = false;  // on a clock of its own, as decodes are waited for
  bool photosOnly = false;  // a picture of a folder of a show of photos only
  bool eachOnce = false;    // a picture of a folder of a show of each photo once
  PictureLook look;         // what it looks like, in a show of each photo once
  bool passOver = false;    // no camera made it: not shown
  // With pairs of portraits: the pictures to come that may stand beside this one, and the one
  // that does (empty: it stands alone).
  std::vector<std::string> partners;
  std::string partner;
  bool ok = false;
  std::atomic<bool> done{false};
};

struct TRunLumorascreen::Decode {
  std::shared_ptr<Prefetch> result;
  std::thread worker;
  bool Done() const { return result->done.load(std::memory_order_acquire); }
};

TRunLumorascreen::TRunLumorascreen(TLumorascreen& surface, Timer& timer, const SaverData& data,
                                   FileSystem& files, bool previewMode,
                                   const std::vector<TRunLumorascreen*>* siblings,
                                   std::shared_ptr<PictureDeck> deck)
    : Surface(surface), Timer_(timer), PreviewMode(previewMode), data_(data), settings_(data.Settings),
      files_(files), siblings_(siblings), deck_(std::move(deck)) {
  // One seed for the whole run, a different one on each monitor.
  const uint32_t monitor = siblings_ ? static_cast<uint32_t>(siblings_->size()) : 0;
  Surface.Random().SeedFromClock(monitor);
  if (!deck_ && siblings_ && !siblings_->empty()) deck_ = siblings_->front()->deck_;
  if (!deck_) deck_ = PictureDeck::ForShow(data_, files_);
  // List order goes on after the picture shown last when the show remembers its place.
  if (!settings_.RandomImage && settings_.RememberOrder == 2 && deck_->Restored()) resumeAfter_ = deck_->Last();
  Surface.SetColor(0);
  Surface.SetAlign(TAlign::alClient);
  Surface.SetAutoSize(false);
  Surface.SetBgMode(TBackgroundMode::bmNone);
  Surface.SetCenter(true);
  Surface.SetStretch(false);
  Surface.SetStretchFine(false);
  ApplySettings();
  Surface.Compose.FitPictures = true;
  if (PreviewMode) Surface.Compose.PadToClient = true;
  Surface.OnComplete = [this](TCustomLumorascreen&) { TransitionComplete(); };
  CurrentPicture.clear();
  Timer_.OnTimer = [this] { Tick(); };
  Timer_.SetInterval(100);
  Timer_.SetEnabled(true);
  ChooseNextPicture();
}

TRunLumorascreen::~TRunLumorascreen() {
  DropPrefetch();
  for (auto& d : dropped_) {
    if (waitForDecodes_ || d->Done()) d->worker.join();
    else d->worker.detach();
  }
}

void TRunLumorascreen::DropPrefetch() {
  if (prefetch_) dropped_.push_back(std::move(prefetch_));
  JoinFinishedDecodes();
}

void TRunLumorascreen::JoinFinishedDecodes() {
  for (auto it = dropped_.begin(); it != dropped_.end();) {
    if (waitForDecodes_ || (*it)->Done()) {
      (*it)->worker.join();
      it = dropped_.erase(it);
    } else {
      ++it;
    }
  }
}

void TRunLumorascreen::StartPrefetch() {
  DropPrefetch();
  if (nextPicture_.empty() || !files_.FileExists(nextPicture_)) return;
  auto decode = std::make_unique<Decode>();
  decode->result = std::make_shared<Prefetch>();
  decode->result->path = nextPicture_;
  std::shared_ptr<Prefetch> raw = decode->result;
  // Everything the worker needs is copied now; it touches nothing of the surface.
  raw->compose = Surface.Compose;
  raw->photosOnly = settings_.PhotosOnly && FromPictureFolder(nextPicture_);
  raw->eachOnce = settings_.EachPhotoOnce && FromPictureFolder(nextPicture_);
  if (raw->compose.PairPortraits) raw->partners = PartnerCandidates();
  CaptionOf(nextPicture_, raw->compose);
  if (raw->compose.RandomPosition) raw->random.Seed(Surface.Random()(0x7FFFFFFF));
  raw->compose.Random = &raw->random;
  raw->clip = IsClipName(nextPicture_) && raw->compose.ComposePicture;
  raw->maxClipSeconds = std::max(settings_.ClipSeconds, 1);
  raw->waitForFrames = waitForDecodes_;
  if (settings_.Motion && raw->compose.ComposePicture && !raw->clip) {
    raw->motion = true;
    raw->motionSettings = MotionSettings{true, settings_.MotionZoom, settings_.MotionFill};
    raw->motionSeed = static_cast<uint32_t>(Surface.Random()(0x7FFFFFFF));
    raw->motionMs = MotionMs();
  }
  const int32_t w = Surface.Width(), h = Surface.Height();
  const TColor colour = Surface.Color();
  const bool scrambled = settings_.ImageEncrypt;
  PlatformPictures* platform = Surface.PlatformServices();
  TextRenderer* text = Surface.TextServices();
  FileSystem* files = &files_;
  // While the first picture is decoded, the memory of the frames of its transition is made.
  const size_t frameBytes = firstDecode_ ? Bitmap::StrideFor(w) * static_cast<size_t>(std::max(h, 0)) + 4 : 0;
  firstDecode_ = false;
  SurfaceHost* host = &Surface.Host();
  decode->worker = std::thread([raw, w, h, colour, scrambled, platform, text, files, frameBytes, host] {
    // Behind the frames of the transitions running meanwhile, on this monitor and the others:
    // a picture has the whole interval to be ready, a frame one refresh.
    host->SetCurrentThreadPriority(static_cast<int>(TThreadPriority::tpLower));
    // Three frames, and the decoded and the composed picture, which take from the same memory.
    if (frameBytes) PrepareKeptPixels(5, frameBytes);
    try {
      UnscramblingFiles clear(*files);
      FileSystem& source = scrambled ? static_cast<FileSystem&>(clear) : *files;
      // Taken before the read: a change while decoding shows at the turn.
      raw->stamp = files->Stamp(raw->path);
      TPicture picture;
      Composition& c = raw->compose;
      // A moving picture is decoded larger: its closest framing is shown pixel for pixel.
      int32_t boxW = w, boxH = h;
      if (raw->motion) MotionDecodeBox(w, h, boxW, boxH);
      if (raw->stamp && raw->clip) {
        auto clip = std::make_unique<ClipDecoder>(source.OpenReader(raw->path), raw->path);
        raw->own = LoadedSize{clip->Info().Width, clip->Info().Height, {}, {}, {}, {}, {}};
        auto playing = ClipPicture::Start(std::move(clip), c, w, h, colour, text, raw->maxClipSeconds,
                                          raw->waitForFrames, raw->picture);
        raw->clipMs = playing->DurationMs;
        raw->moving = std::move(playing);
        raw->ok = true;
      } else if (raw->stamp) {
        raw->own = LoadPicture(picture, raw->path, source, colour, platform, &c, boxW, boxH);
      }
      if (picture.Graphic && raw->eachOnce) raw->look = LookOf(*picture.Graphic, raw->own.Width, raw->own.Height);
      if (picture.Graphic && raw->photosOnly && !MadeByACamera(raw->own)) {
        raw->passOver = true;
      } else if (picture.Graphic && raw->motion) {
        raw->moving = MakeMovingPicture(std::move(*picture.Graphic), raw->own, c, w, h, colour, text,
                                        raw->motionSettings, raw->motionSeed, raw->motionMs, raw->picture);
        raw->ok = true;
      } else if (picture.Graphic) {
        raw->picture = std::move(*picture.Graphic);
        if (c.ComposePicture && c.PairPortraits && Portrait(raw->own, w, h))
          raw->partner = PairWithPortrait(raw->picture, raw->own, raw->partners, source, c, w, h, colour, text,
                                          platform, raw->photosOnly);
        if (raw->partner.empty()) {  // else composed with its partner
          if (c.ComposePicture) ComposeLoaded(raw->picture, c, w, h, colour, text, raw->own);
          else if (c.FitPictures) FitPicture(raw->picture, w, h, c.FitAlways, raw->own.Width, raw->own.Height);
        }
        raw->ok = true;
      }
    } catch (...) {
    }
    raw->done.store(true, std::memory_order_release);
  });
  prefetch_ = std::move(decode);
}

void TRunLumorascreen::ApplySettings() {
  const TSaverSetting& s = settings_;
  Composition& c = Surface.Compose;
  c.FitAlways = s.StetchImage;
  Surface.SetColor(s.BackgroundColor);
  if (s.EffectSpeed2 >= 1 && s.EffectSpeed2 <= 5) {
    Surface.SetStep(kSpeeds[s.EffectSpeed2 - 1].step);
    Surface.SetDelay(kSpeeds[s.EffectSpeed2 - 1].delay);
  }
  c.CaptionPosition = s.Position;
  c.PortraitMode = s.PortraitMode == 1 || s.PortraitMode == 2 ? 1 : 0;
  c.PairPortraits = s.PortraitMode == 2;
  c.CaptionEffect = static_cast<uint8_t>(s.TextEffect >= 0 && s.TextEffect <= 3 ? s.TextEffect : 0);
  c.CaptionX = s.X;
  c.CaptionY = s.Y;
  c.CaptionFont = TFont{s.FontName, s.FontSize, s.FontColor, s.FontBold, s.FontItalic, s.FontUnderline, s.FontStrikeout,
                        static_cast<int32_t>(Surface.Dpi())};
  c.BackImageMode = 0;
  if (!PreviewMode && !s.Back_Mode_UseColor && files_.FileExists(s.Back_Image_Filename)) {
    try {
      TPicture back;
      LoadPicture(back, s.Back_Image_Filename, files_, Surface.Color(), Surface.PlatformServices());
      c.BackImage = back.Graphic ? std::make_shared<const Bitmap>(std::move(*back.Graphic)) : nullptr;
      c.BackImageMode = s.Back_Image_UseTiled ? 1 : 2;
    } catch (...) {
      c.BackImageMode = 0;
    }
  }
  Surface.SetTransparentMode(s.TransparentMode);
  Surface.SetTransparentColor(s.TransparentModeColor);
}

bool TRunLumorascreen::ListReady() {
  if (resumeAfter_ != 0) {
    if (const std::optional<size_t> at = deck_->ListIndexOf(resumeAfter_)) {
      SequenceIndex = static_cast<int32_t>(*at);
      resumeAfter_ = 0;
    } else if (!deck_->Listing()) {
      resumeAfter_ = 0;  // gone from the show: from the beginning
    }
  }
  return resumeAfter_ == 0 && deck_->ListLength() != 0;
}

double TRunLumorascreen::MotionMs() const {
  // A picture moves from the start of its transition in to the start of the next one: the
  // transition's frames (one a refresh at most, when threaded) and the interval.
  const double frames = std::ceil(100.0 / std::max<uint16_t>(Surface.Step(), 1));
  const double frameMs = std::max<double>(Surface.Delay(), Surface.Threaded() ? 1000.0 / 60 : 1);
  return frames * frameMs + std::max<int64_t>(int64_t(settings_.ImageInterval) * 1000, 0);
}

void TRunLumorascreen::Tick() {
  Timer_.SetEnabled(false);
  if ((holdLeftMs_ > 0 || clipLeftMs_ > 0) && ClipStopped()) holdLeftMs_ = clipLeftMs_ = 0;
  if (clipLeftMs_ > 0) {
    const int64_t wait = std::min(clipLeftMs_, kClipLookMs);
    clipLeftMs_ -= wait;
    Timer_.SetInterval(static_cast<uint32_t>(wait));
    Timer_.SetEnabled(true);
    return;
  }
  if (holdLeftMs_ > 0) {
    // In place, a moving picture's frames between turns come from this timer.
    Surface.MotionStep();
    holdLeftMs_ -= kMotionFrameMs;
    Timer_.SetInterval(static_cast<uint32_t>(std::clamp<int64_t>(holdLeftMs_, 1, kMotionFrameMs)));
    Timer_.SetEnabled(true);
    return;
  }
  JoinFinishedDecodes();
  if (!ListReady()) {
    // The listing has found nothing yet (or not the place to go on from): it is asked again soon.
    if (deck_->Listing()) {
      Timer_.SetInterval(kDecodePollMs);
      Timer_.SetEnabled(true);
    }
    return;
  }
  if (!NextPicture()) {
    // The picture is still being decoded: the current one stays until it is done.
    Timer_.SetInterval(kDecodePollMs);
    Timer_.SetEnabled(true);
    return;
  }
  uint32_t interval = static_cast<uint32_t>(std::max<int64_t>(int64_t(settings_.ImageInterval) * 1000, 0));
  // A clip plays from the start of its transition in: its turn lasts as long as it plays.
  if (clipMs_ > 0) interval = static_cast<uint32_t>(std::max(clipMs_ - (MotionMs() - interval), 1.0));
  clipLeftMs_ = clip_ ? std::max<int64_t>(int64_t(interval) - kClipLookMs, 0) : 0;
  Timer_.SetInterval(clip_ ? static_cast<uint32_t>(std::min<int64_t>(interval, kClipLookMs)) : interval);
  turnEnded_ = false;
  StartTransition();
  // A turn with nothing to animate (no picture could be loaded yet) gets no completion, but
  // the show must go on: the next turn comes after the interval, and never sooner than a
  // second, so that a list where nothing loads is not retried back to back.
  if (!turnEnded_ && !Surface.Animating() && deck_->ListLength() != 0) {
    Timer_.SetInterval(std::max<uint32_t>(interval, kRetryFloorMs));
    clipLeftMs_ = 0;
    TransitionComplete();
  } else if (turnEnded_ && Surface.Moving() && !Surface.Threaded() && interval > kMotionFrameMs) {
    // Done in place: the interval is passed a frame at a time.
    holdLeftMs_ = interval;
    clipLeftMs_ = 0;
    Timer_.SetInterval(kMotionFrameMs);
  }
}

void TRunLumorascreen::ChooseNextPicture() {
  try {
    if (!ListReady()) {
      // Chosen when the list has pictures.
      chosen_ = false;
      return;
    }
    if (deck_->Pictures() == 1) {
      nextPicture_ = deck_->ListAt(0);
    } else if (settings_.RandomImage) {
      // Never the same path twice in a row; beside other monitors, the least conflict; a file
      // that is gone is passed over while others are there.
      nextPicture_ = deck_->Deal([this](const std::string& path) {
        const int conflict = path == CurrentPicture ? 3 : SiblingConflict(path);
        return files_.FileExists(path) ? conflict : conflict + 4;
      });
    } else {
      // In list order, beside other monitors, on to the first picture no other has.
      const int32_t count = static_cast<int32_t>(deck_->ListLength());
      int32_t i = 0;
      int least = 3;
      int32_t index = SequenceIndex;
      for (int32_t step = 0; step < (siblings_ ? count : 1) && least > 0; ++step) {
        if (++index > count - 1) {
          index = 0;
          deck_->NewRoundOfLooks();  // the list begins again: a round of its own
        }
        const std::string path = deck_->ListAt(static_cast<size_t>(index));
        const int conflict = siblings_ && path == CurrentPicture ? 3 : SiblingConflict(path);
        if (conflict < least || step == 0) {
          least = conflict;
          i = index;
        }
      }
      SequenceIndex = i;
      nextPicture_ = deck_->ListAt(static_cast<size_t>(i));
    }
    chosen_ = true;
    StartPrefetch();
  } catch (...) {
  }
}

int TRunLumorascreen::SiblingConflict(const std::string& path) const {
  int conflict = 0;
  if (!siblings_) return conflict;
  for (const TRunLumorascreen* other : *siblings_) {
    if (other == this) continue;
    if (other->chosen_ && other->nextPicture_ == path) return 2;
    if (other->CurrentPicture == path) conflict = 1;
  }
  return conflict;
}

bool TRunLumorascreen::NextPicture() {
  try {
    if (!chosen_) ChooseNextPicture();
    if (!files_.FileExists(nextPicture_)) {
      chosen_ = false;
      CurrentPicture = nextPicture_;
      DropPrefetch();
      return true;
    }
    // The picture decoded ahead, if it is this one and its file is as it was then (the same
    // size and time of writing: the file is not read again); otherwise it is decoded anew.
    if (!prefetch_ || prefetch_->result->path != nextPicture_) StartPrefetch();
    if (!prefetch_) return true;
    if (!prefetch_->Done() && !waitForDecodes_) return false;
    std::unique_ptr<Decode> ready = std::move(prefetch_);
    ready->worker.join();
    const Prefetch& p = *ready->result;
    // Decoded or not, a file changed since is read again: a decode that failed may have read
    // it half written.
    if (files_.Stamp(nextPicture_) != p.stamp) {
      StartPrefetch();
      return NextPicture();
    }
    chosen_ = false;
    if (p.passOver || (p.ok && p.look.Valid() && deck_->LooksLikeOneShown(p.look))) {
      // Not a camera's photo, in a show of photos only, or a copy of a photo shown in this
      // round, in a show of each photo once: dealt as shown, and the next instead (for a
      // while: a folder of nothing but screenshots leaves the picture there is).
      deck_->Shown(nextPicture_);
      if (++passedOver_ <= kMostPassedOver) return NextPicture();
      passedOver_ = 0;
      return true;
    }
    passedOver_ = 0;
    CurrentPicture = nextPicture_;
    UpdateCaption();
    // A picture that cannot be decoded leaves the one before it.
    clipMs_ = 0;
    clip_.reset();
    if (p.ok) {
      Composition& c = Surface.Compose;
      c.CaptionText = p.compose.CaptionText;
      c.FittedHeight = p.compose.FittedHeight;
      c.Previous = p.compose.Previous;
      clipMs_ = p.clipMs;  // 0 for a picture
      if (p.clipMs > 0) clip_ = p.moving;
      if (p.moving) Surface.ShowMovingPicture(p.moving, std::move(ready->result->picture));
      else if (c.ComposePicture) Surface.ShowComposedPicture(std::move(ready->result->picture));
      else Surface.ShowDecodedPicture(std::move(ready->result->picture), p.own);
      deck_->Shown(CurrentPicture);
      deck_->ShownLooking(CurrentPicture, p.look);
      if (!p.partner.empty()) {
        deck_->Shown(p.partner);
        // The list's next picture, shown beside this one.
        if (!settings_.RandomImage) SequenceIndex = (SequenceIndex + 1) % static_cast<int32_t>(deck_->ListLength());
      }
    }
  } catch (...) {
  }
  return true;
}

std::vector<std::string> TRunLumorascreen::PartnerCandidates() {
  std::vector<std::string> candidates;
  const size_t count = deck_->ListLength();
  if (settings_.RandomImage) {
    for (std::string& p : deck_->Coming(kPartnersTried + 1))
      if (p != nextPicture_ && p != CurrentPicture && candidates.size() < kPartnersTried) candidates.push_back(std::move(p));
  } else if (count > 1) {
    // In list order only the next one, so that the list keeps its order.
    std::string p = deck_->ListAt((static_cast<size_t>(std::max(SequenceIndex, 0)) + 1) % count);
    if (p != nextPicture_) candidates.push_back(std::move(p));
  }
  return candidates;
}

bool TRunLumorascreen::FromPictureFolder(const std::string& path) const {
  const size_t end = path.find_last_of("\\/");
  if (end == std::string::npos) return false;
  const std::string_view folder = std::string_view(path).substr(0, end + 1);
  for (const std::string& f : data_.PictureFolders)
    if (f == folder) return true;
  return false;
}

void TRunLumorascreen::CaptionOf(const std::string& path, Composition& c) const {
  CaptionBeforeLoading(data_, PreviewMode, path, c);
}

void TRunLumorascreen::UpdateCaption() { CaptionOf(CurrentPicture, Surface.Compose); }

void TRunLumorascreen::StartTransition() {
  if (deck_->ListLength() == 0) return;
  try {
    Surface.Stop();  // a transition, or the frames of a moving picture
    int style = 0;
    if (settings_.Transitions.any()) {
      do style = 1 + Surface.Random()(127);
      while (!settings_.Transitions.test(static_cast<size_t>(style)));
    }
    Surface.Compose.RandomPosition = settings_.RandomPosition;
    Surface.SetStyle(static_cast<uint8_t>(style));
    if (settings_.AllowReverseTransition) Surface.SetReverse(Surface.Random()(3) == 0);
    if (settings_.ClearOldImage) {
      Surface.ClearScreen();
      Surface.Refresh();
    }
    Surface.Animate();
  } catch (...) {
  }
}

void TRunLumorascreen::TransitionComplete() {
  turnEnded_ = true;
  ChooseNextPicture();
  Timer_.SetEnabled(true);
}

void TRunLumorascreen::ShowScrambled(const std::string& path) {
  UnscramblingFiles clear(files_);
  Surface.SetPictureServices(&clear, Surface.TextServices(), Surface.PlatformServices());
  Surface.ShowPicture(path);
  Surface.SetPictureServices(&files_, Surface.TextServices(), Surface.PlatformServices());
}

bool TRunLumorascreen::UnscrambleFile(FileSystem& files, const std::string& source, const std::string& target) {
  UnscramblingFiles clear(files);
  std::optional<std::string> bytes = clear.ReadFile(source);
  return bytes && files.ReplaceFileContent(target, *bytes);
}

}  // namespace lumora
