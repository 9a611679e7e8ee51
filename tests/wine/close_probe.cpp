// Asks a window of another process to close, as a program or the system menu would:
//   close_probe TITLE close|syscommand
// Exit code 0 when a window of that title was found and the message posted.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: close_probe TITLE close|syscommand\n");
    return 2;
  }
  HWND window = FindWindowA(nullptr, argv[1]);
  if (!window) {
    std::fprintf(stderr, "no window \"%s\"\n", argv[1]);
    return 1;
  }
  const bool command = std::strcmp(argv[2], "syscommand") == 0;
  const BOOL posted = command ? PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0) : PostMessageA(window, WM_CLOSE, 0, 0);
  return posted ? 0 : 1;
}
