// Plays the Display Properties dialog: makes a 152 x 112 window, starts the saver with the
// preview switch and its handle, checks that the saver's window is a child covering it and
// that the show runs in it (its paints and frames, from the saver's frame log), then destroys
// the window and expects the saver's process to end. Exit code 0 when all holds.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int failures = 0;

void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  std::fflush(stdout);
  if (!ok) ++failures;
}

int Count(const std::string& log, const char* word) {
  int n = 0;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(word, 0) == 0) ++n;
  return n;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  while (GetTickCount() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const char* saver = argv[1];
  const char* log = argv[2];
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MonitorPicture";
  RegisterClassA(&wc);
  RECT frame{0, 0, 152, 112};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND monitor = CreateWindowA("MonitorPicture", "Monitor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  char command[1024];
  std::snprintf(command, sizeof command, "\"%s\" /p %lu", saver, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(monitor)));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("FAILED: cannot start %s\n", command);
    return 1;
  }
  HWND child = nullptr;
  for (int i = 0; i < 200 && !child; ++i) {
    Pump(50);
    child = GetWindow(monitor, GW_CHILD);
  }
  Check(child != nullptr && IsChild(monitor, child), "the saver's window is a child of the monitor window");
  if (child) {
    RECT parentClient{}, childRect{};
    GetClientRect(monitor, &parentClient);
    GetWindowRect(child, &childRect);
    MapWindowPoints(nullptr, monitor, reinterpret_cast<POINT*>(&childRect), 2);
    Check(childRect.left <= 0 && childRect.top <= 0 && childRect.right >= parentClient.right &&
              childRect.bottom >= parentClient.bottom,
          "it covers the monitor's client area");
  }
  Pump(3000);
  const std::string seen = ReadAll(log);
  Check(Count(seen, "paint") > 0, "it receives paints");
  Check(Count(seen, "frame") > 0, "the slideshow runs in it");
  DestroyWindow(monitor);
  DWORD waited = WaitForSingleObject(pi.hProcess, 15000);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  Check(waited == WAIT_OBJECT_0 && code == 0, "destroying the monitor window ends the saver with code 0");
  if (waited != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}
