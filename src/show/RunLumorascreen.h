// The slideshow driver: paces the show in a window with a timer, choosing each next picture,
// its caption and its transition, and waiting ImageInterval seconds after each transition.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "system/FileSystem.h"
#include "system/Timer.h"
#include "settings/SaverData.h"
#include "show/Lumorascreen.h"
#include "show/PictureDeck.h"

namespace lumora {

class TRunLumorascreen {
 public:
  static constexpr uint32_t kRetryFloorMs = 1000;
  static constexpr uint32_t kDecodePollMs = 50;  // how often a turn looks again for its decode
  static constexpr uint32_t kMotionFrameMs = 20;  // in place, a moving picture's frame period

  // The window gives its surface (which fills it) and a timer; the driver configures both
  // and starts the show: the first picture comes 100 ms later.
  // Drivers of one show on several monitors name each other as siblings: each then avoids
  // the pictures the others show or have chosen to show next, and all deal from the first
  // one's deck. A deck given (one that remembers, say) is dealt from instead of a new one.
  TRunLumorascreen(TLumorascreen& surface, Timer& timer, const SaverData& data, FileSystem& files,
                   bool previewMode, const std::vector<TRunLumorascreen*>* siblings = nullptr,
                   std::shared_ptr<PictureDeck> deck = nullptr);
  ~TRunLumorascreen();
  TRunLumorascreen(const TRunLumorascreen&) = delete;
  TRunLumorascreen& operator=(const TRunLumorascreen&) = delete;

  void ApplySettings();
  void Tick();
  // Puts up the chosen picture. False, with the current one kept, while the chosen one is
  // still being decoded and the driver does not wait for decodes.
  bool NextPicture();
  // Whether a turn waits for the decode of its picture (the default, for a show on a virtual
  // clock) or keeps the current picture until the decode is done, never holding the thread.
  // Without waiting, a decode still running when the driver ends is left to itself: what it
  // reads through (the files, the platform's pictures, the text renderer) must outlive it.
  // Decodes compose the picture for the surface too (placed, captioned), off this thread.
  void SetWaitForDecodes(bool wait) { waitForDecodes_ = wait; }
  // Chooses the picture of the next turn; called when a transition completes (and for the
  // first turn at the start), so that it can be decoded while the current one is shown.
  void ChooseNextPicture();
  void StartTransition();
  void UpdateCaption();
  // The caption of a picture, into the composition.
  void CaptionOf(const std::string& path, Composition& c) const;
  void TransitionComplete();
  void ShowScrambled(const std::string& path);
  // Writes the complement of every byte of source to target.
  static bool UnscrambleFile(FileSystem& files, const std::string& source, const std::string& target);

  TLumorascreen& Surface;
  Timer& Timer_;
  std::string CurrentPicture;
  int32_t SequenceIndex = -1;
  bool PreviewMode;

 private:
  struct Prefetch;
  struct Decode;
  void StartPrefetch();
  // A decode no longer wanted is never waited for on this thread: it is joined once done.
  void DropPrefetch();
  void JoinFinishedDecodes();
  // The list has a picture to choose (and, going on from where a show ended, has its place).
  bool ListReady();
  // 0: no other monitor has the picture; 1: another shows it now; 2: another shows it next.
  int SiblingConflict(const std::string& path) const;
  // The pictures that may be shown beside the next one, in a show of pairs of portraits.
  static constexpr size_t kPartnersTried = 3;
  std::vector<std::string> PartnerCandidates();
  // The picture was listed from a folder entry (what PhotosOnly concerns).
  bool FromPictureFolder(const std::string& path) const;
  static constexpr int kMostPassedOver = 64;  // pictures passed over in one turn
  int passedOver_ = 0;
  double clipMs_ = 0;  // the picture shown is a clip that plays this long
  std::shared_ptr<MovingPicture> clip_;  // it, while it plays
  // Of its turn's interval, what is left after the wait armed now: the turn is looked at every
  // kClipLookMs, and ends early once the clip has stopped.
  int64_t clipLeftMs_ = 0;
  static constexpr int64_t kClipLookMs = 250;
  bool ClipStopped() const { return clip_ && clip_->Stopped(); }

  const SaverData& data_;
  const TSaverSetting& settings_;
  FileSystem& files_;
  std::string nextPicture_;
  bool chosen_ = false;
  bool turnEnded_ = false;  // the turn's transition has completed (in place, or already)
  std::unique_ptr<Decode> prefetch_;
  std::vector<std::unique_ptr<Decode>> dropped_;
  bool waitForDecodes_ = true;
  const std::vector<TRunLumorascreen*>* siblings_;
  std::shared_ptr<PictureDeck> deck_;
  uint64_t resumeAfter_ = 0;
  bool firstDecode_ = true;  // the picture list order goes on after, until the list has it
  // In place, what is left of the interval that a moving picture's frames fill.
  int64_t holdLeftMs_ = 0;
  // A moving picture's time on screen.
  double MotionMs() const;
};

}  // namespace lumora
