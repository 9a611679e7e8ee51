// The screensaver's entry: one copy at a time, the command line, the saver's data.
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/CommandLine.h"
#include "platform/Platform.h"
#include "platform/win32/ConfigDialog.h"
#include "platform/win32/SaverPassword.h"
#include "platform/win32/SaverWindows.h"
#include "platform/win32/Win32Music.h"
#include "settings/SaverData.h"
#include "settings/Text.h"
#include "slideshow/Bitmap.h"

namespace {

constexpr const char* kSingleInstanceMutex = "divororizezuririvedarizar";

// For tests of a slow picture: reads of the file named by LUMORA_TEST_HOLD_READS wait as long as
// a file of that name with ".hold" added exists.
class HeldReads final : public lumora::ForwardingFileSystem {
 public:
  HeldReads(lumora::FileSystem& inner, std::string path) : ForwardingFileSystem(inner), path_(std::move(path)) {}
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    if (lumora::SameText(p, path_))
      while (inner_.FileExists(path_ + ".hold")) Sleep(50);
    return inner_.ReadFilePrefix(p, maxBytes, truncated);
  }

 private:
  std::string path_;
};

// For tests of a slow folder (a network share): each name a listing reads takes this many
// milliseconds (LUMORA_TEST_SLOW_LISTING).
class SlowListing final : public lumora::ForwardingFileSystem {
 public:
  SlowListing(lumora::FileSystem& inner, DWORD ms) : ForwardingFileSystem(inner), ms_(ms) {}
  bool ForEachFile(const std::string& folder, const std::function<bool(std::string name)>& found) override {
    return inner_.ForEachFile(folder, [&](std::string name) {
      Sleep(ms_);
      return found(std::move(name));
    });
  }

 private:
  DWORD ms_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  lumora::UseSystemCodePage();
  // Never released: the lock lasts as long as the process.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kSingleInstanceMutex);
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return 0;
  }

  const lumora::CommandLine cl = lumora::ParseCommandLine(lumora::SplitCommandLine(GetCommandLineA()));
  HWND savedForeground = cl.SaveForegroundWindow ? GetForegroundWindow() : nullptr;

  lumora::SetPixelAddressSpace(lumora::AddressSpaceBytes());
  // For tests of memory running short: pictures and frames beyond this many megabytes of
  // pixels in all fail as an allocation would (LUMORA_TEST_PIXEL_MEMORY).
  if (const char* mb = std::getenv("LUMORA_TEST_PIXEL_MEMORY"))
    lumora::SetPixelMemoryLimit(static_cast<size_t>(std::strtoul(mb, nullptr, 10)) << 20);
  // Never freed, as the pictures' services below.
  lumora::FileSystem& files = *lumora::MakeFileSystem().release();
  auto registry = lumora::MakeRegistry();
  static lumora::SaverData data;
  data.ListPictureFolders = false;  // the show lists them as it runs: its first picture comes at once
  lumora::LoadSaverData(data, lumora::ProgramPath(), files, *registry);

  if (cl.Mode == lumora::RunMode::rmChangePassword) {
    if (cl.ParentWindow != 0) lumora::ChangeSaverPassword(reinterpret_cast<HWND>(static_cast<intptr_t>(cl.ParentWindow)));
    return 0;
  }

  // Never freed: a picture still decoding when the show ends reads through them to the end
  // and draws its caption through the text. The settings dialog shows no pictures.
  lumora::TextRenderer* text = lumora::MakeTextRenderer().release();
  const bool showsPictures = cl.Mode == lumora::RunMode::rmShow || cl.Mode == lumora::RunMode::rmPreview;
  lumora::PlatformPictures* pictures = showsPictures ? lumora::MakePlatformPictures().release() : nullptr;
  lumora::FileSystem* pictureFiles = &files;
  if (const char* held = std::getenv("LUMORA_TEST_HOLD_READS")) pictureFiles = new HeldReads(files, held);
  if (const char* slow = std::getenv("LUMORA_TEST_SLOW_LISTING"))
    pictureFiles = new SlowListing(*pictureFiles, static_cast<DWORD>(std::strtoul(slow, nullptr, 10)));
  lumora::ShowServices services{data, *pictureFiles, text, pictures};
  // Made before the show and released after it: the show's close still stops the music.
  std::unique_ptr<lumora::TMyMusicSet> music;
  if (cl.Mode == lumora::RunMode::rmShow) {
    music = std::make_unique<lumora::TMyMusicSet>(lumora::MakeWin32MusicServices(files));
    services.Music = music.get();
  }
  std::unique_ptr<lumora::TShowSession> show;
  std::unique_ptr<lumora::TPreviewForm> preview;
  std::unique_ptr<lumora::TDistributeConfigForm> dialog;
  if (cl.Mode == lumora::RunMode::rmShow) {
    show = std::make_unique<lumora::TShowSession>(services);
    if (!show->Show()) return 0;
  } else if (cl.Mode == lumora::RunMode::rmPreview) {
    preview = std::make_unique<lumora::TPreviewForm>(services);
    if (!preview->Show(reinterpret_cast<HWND>(static_cast<intptr_t>(cl.ParentWindow)))) return 0;
  } else {
    dialog = std::make_unique<lumora::TDistributeConfigForm>(data, files);
    if (!dialog->Show()) return 0;
  }

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (show && show->FilterMessage(msg)) continue;
    if (dialog && dialog->PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  show.reset();
  music.reset();
  preview.reset();
  dialog.reset();

  if (cl.Mode == lumora::RunMode::rmShow && savedForeground) SetForegroundWindow(savedForeground);
  return 0;
}
