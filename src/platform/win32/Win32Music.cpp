// The hidden music window, its timers, and the MCI player.
#include "platform/win32/Win32Music.h"

#include "platform/win32/MessageBoundary.h"

#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/SaverText.h"
#include "platform/win32/Win32Timer.h"

namespace lumora {
namespace {

class MusicWindow;
MusicWindow* created = nullptr;  // set once the window exists: creation sends messages too

// Where the music's events are logged (LUMORA_MUSIC_LOG), with their millisecond tick: how
// tests see the music of this process.
void LogMusicEvent(const std::string& event) {
  const char* log = std::getenv("LUMORA_MUSIC_LOG");
  if (!log || !*log) return;
  if (std::FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%lu %s\n", static_cast<unsigned long>(GetTickCount()), event.c_str());
    std::fclose(f);
  }
}

// Receives the MCI notifications and the MPEG player's poll; never visible. Shared by
// everything that reports to it (the services, each timer, the MCI player), so that it goes
// only after the last of them, whatever order they are destroyed in.
class MusicWindow {
 public:
  MusicWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LumoraMusicWindow";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    created = this;
  }
  ~MusicWindow() {
    created = nullptr;
    if (hwnd_) DestroyWindow(hwnd_);
    LogMusicEvent("window closed");
  }
  MusicWindow(const MusicWindow&) = delete;
  MusicWindow& operator=(const MusicWindow&) = delete;
  HWND Handle() const { return hwnd_; }
  UINT_PTR AddTimer(Win32Timer* timer) {
    timers_[++lastId_] = timer;
    return lastId_;
  }
  void RemoveTimer(UINT_PTR id) { timers_.erase(id); }
  std::function<void(bool failed)> OnMciNotify;

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (!created) return DefWindowProcA(hwnd, message, w, l);
    return win32::AtMessageBoundary(hwnd, message, [&] { return Handle(*created, hwnd, message, w, l); });
  }
  static LRESULT Handle(MusicWindow& self, HWND hwnd, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_TIMER && hwnd == self.hwnd_) {
      if (auto it = self.timers_.find(w); it != self.timers_.end()) it->second->Fire();
      return 0;
    }
    // Whatever the notification says (done, aborted, superseded, failed), the track is over.
    if (message == MM_MCINOTIFY && self.OnMciNotify) {
      self.OnMciNotify(w == MCI_NOTIFY_FAILURE);
      return 0;
    }
    return DefWindowProcA(hwnd, message, w, l);
  }

  HWND hwnd_ = nullptr;
  std::map<UINT_PTR, Win32Timer*> timers_;
  UINT_PTR lastId_ = 0;
};

using WindowRef = std::shared_ptr<MusicWindow>;

class MusicTimer final : public Win32Timer {
 public:
  explicit MusicTimer(WindowRef window)
      : Win32Timer(window->Handle(), window->AddTimer(this)), window_(std::move(window)) {}
  ~MusicTimer() override { window_->RemoveTimer(Id()); }

 private:
  WindowRef window_;
};

class Win32Mci final : public MciPlayer {
 public:
  explicit Win32Mci(WindowRef window) : window_(std::move(window)) {
    window_->OnMciNotify = [this](bool failed) {
      if (OnNotify) OnNotify(failed);
    };
  }
  ~Win32Mci() override {
    window_->OnMciNotify = nullptr;
    Close();
  }
  void Close() override {
    if (device_) mciSendCommandA(device_, MCI_CLOSE, MCI_WAIT, 0);
    device_ = 0;
  }
  bool Open(const std::string& file) override {
    // The element alone: MCI chooses the device from the file's type.
    const std::wstring wide = win32::WidePath(file);
    MCI_OPEN_PARMSW open{};
    open.lpstrElementName = wide.c_str();
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open)) != 0)
      return false;
    device_ = open.wDeviceID;
    return true;
  }
  bool Play() override {
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<DWORD_PTR>(window_->Handle());
    play.dwFrom = 0;
    return device_ &&
           mciSendCommandA(device_, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<DWORD_PTR>(&play)) == 0;
  }
  bool IsPlaying() override {
    if (!device_) return false;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_MODE;
    if (mciSendCommandA(device_, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&status)) != 0)
      return false;
    return status.dwReturn == MCI_MODE_PLAY;
  }
  void Stop() override {
    MCI_GENERIC_PARMS generic{};
    if (device_) mciSendCommandA(device_, MCI_STOP, MCI_WAIT, reinterpret_cast<DWORD_PTR>(&generic));
  }

 private:
  WindowRef window_;
  MCIDEVICEID device_ = 0;
};

}  // namespace

MusicServices MakeWin32MusicServices(FileSystem& files) {
  auto window = std::make_shared<MusicWindow>();
  MusicServices services;
  services.Files = &files;
  services.MakeMpegPlayer = [window] {
    MPEGPlayerServices player;
    player.OpenLibrary = LoadDynamicLibrary;
    player.MakeTimer = [window] { return std::make_unique<MusicTimer>(window); };
    return std::make_unique<TMPEGPlayer>(player);
  };
  services.MakeMciPlayer = [window] { return std::make_unique<Win32Mci>(window); };
  if (const char* log = std::getenv("LUMORA_MUSIC_LOG"); log && *log) services.Trace = LogMusicEvent;
  return services;
}

}  // namespace lumora
