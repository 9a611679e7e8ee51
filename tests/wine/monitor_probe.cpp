// Prints how many monitors Windows reports and the virtual screen's size: what the monitor
// test waits for before it starts a show.
#include <windows.h>

#include <cstdio>

int main() {
  std::printf("%d %dx%d\n", GetSystemMetrics(SM_CMONITORS), GetSystemMetrics(SM_CXVIRTUALSCREEN),
              GetSystemMetrics(SM_CYVIRTUALSCREEN));
  return 0;
}
