// The main windows of the saver: the full-screen show with its exit rules, and the preview
// inside the Display Properties monitor.
#pragma once

#include <memory>

#include "host/ExitRules.h"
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

class TFullscreenForm final : public SurfaceWindow {
 public:
  explicit TFullscreenForm(ShowServices services) : services_(services), rules_(services.Data.Settings) {}
  bool Show();
  // The exit rules see every queued message before it is dispatched; true: swallow it.
  bool FilterMessage(const MSG& msg);

 protected:
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l) override;

 private:
  void TryExit();
  void Close();

  ShowServices services_;
  ExitRules rules_;
  Timer* mouseTimer_ = nullptr;
  std::unique_ptr<TRunLumorascreen> driver_;
  bool visible_ = false, closed_ = false, verifying_ = false;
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
