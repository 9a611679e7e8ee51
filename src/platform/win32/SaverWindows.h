// The main windows of the saver: the full-screen show over every monitor with its exit rules,
// and the preview inside the Display Properties monitor.
#pragma once

#include <memory>
#include <vector>

#include "host/ExitRules.h"
#include "host/MonitorLayout.h"
#include "music/MusicSet.h"
#include "pictures/PictureLoader.h"
#include "platform/win32/SurfaceWindow.h"
#include "settings/SaverData.h"
#include "show/RunLumorascreen.h"

namespace lumora {

// What the slideshow needs besides its window.
struct ShowServices {
  SaverData& Data;
  FileSystem& Files;
  TextRenderer* Text;
  PlatformPictures* Pictures;
  TMyMusicSet* Music = nullptr;  // the show's background music; the preview plays none
};

class TShowSession;

// One monitor's show window: borderless and top-most over the monitor, with its own surface
// and slideshow driver, or black.
class TFullscreenForm final : public SurfaceWindow {
 public:
  explicit TFullscreenForm(TShowSession& session) : session_(session) {}
  bool Create(const Rect& r);
  // siblings: the drivers of the other monitors; this window's driver joins them.
  void StartShow(ShowServices& services, std::vector<TRunLumorascreen*>& siblings, int index,
                 std::shared_ptr<PictureDeck> deck);
  void StopShow();

 protected:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  TShowSession& session_;
  std::unique_ptr<TRunLumorascreen> driver_;
};

// The show over every monitor, with one set of exit rules: input on any window counts, the
// password is asked once, every window closes together, the exit message comes once and the
// music plays once.
class TShowSession {
 public:
  explicit TShowSession(ShowServices services) : services_(services), rules_(services.Data.Settings) {}
  ~TShowSession();
  TShowSession(const TShowSession&) = delete;
  TShowSession& operator=(const TShowSession&) = delete;

  bool Show();
  // The exit rules see every queued message before it is dispatched; true: swallow it.
  bool FilterMessage(const MSG& msg);
  // Alt+F4, the system menu's Close and WM_CLOSE, on any window.
  void OnCloseRequest();
  // Monitors came or went or changed their size (the system says so, or the mouse timer finds
  // the list changed): the show's windows are made again over the monitors there are now.
  void OnDisplayChange();
  // WM_POWERBROADCAST: the machine goes to sleep or wakes.
  void OnPower(WPARAM event);

 private:
  // Through the exit rules, and the password when they say so; true: the input is handled.
  bool Pass(const InputMessage& input);
  std::vector<ShowWindowPlan> Plan() const;
  // A window for each monitor of the plan, their shows started from the deck.
  bool OpenWindows();
  void Relayout();
  void TryExit();
  void Close();

  ShowServices services_;
  ExitRules rules_;
  Timer* mouseTimer_ = nullptr;
  std::vector<MonitorInfo> monitors_;  // as the show found them
  std::vector<ShowWindowPlan> plan_;    // of the windows there are
  std::vector<std::unique_ptr<TFullscreenForm>> windows_;  // the primary monitor's first
  std::vector<TRunLumorascreen*> drivers_;
  std::shared_ptr<PictureDeck> deck_;  // the monitors deal from one deck
  bool visible_ = false, closed_ = false, verifying_ = false, relayoutPending_ = false;
};

class TPreviewForm final : public SurfaceWindow {
 public:
  explicit TPreviewForm(ShowServices services) : services_(services) {}
  bool Show(HWND parent);

 protected:
  void OnDestroyed() override { PostQuitMessage(0); }

 private:
  ShowServices services_;
  std::unique_ptr<TRunLumorascreen> driver_;
};

}  // namespace lumora
