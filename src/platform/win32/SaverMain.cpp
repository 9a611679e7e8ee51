// The screensaver's entry: one copy at a time, the command line, the saver's data.
#include <windows.h>

#include "host/CommandLine.h"
#include "platform/Platform.h"
#include "settings/SaverData.h"

namespace {

constexpr const char* kSingleInstanceMutex = "divororizezuririvedarizar";

std::string ModulePath() {
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Never released: the lock lasts as long as the process.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, kSingleInstanceMutex);
  if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return 0;
  }

  const lumora::CommandLine cl = lumora::ParseCommandLine(lumora::SplitCommandLine(GetCommandLineA()));
  HWND savedForeground = cl.SaveForegroundWindow ? GetForegroundWindow() : nullptr;

  auto files = lumora::MakeFileSystem();
  auto registry = lumora::MakeRegistry();
  static lumora::SaverData data;
  lumora::LoadSaverData(data, ModulePath(), *files, *registry);

  // The show, preview and settings windows run here once the Windows host exists.

  if (cl.Mode == lumora::RunMode::rmShow && savedForeground) SetForegroundWindow(savedForeground);
  return 0;
}
