// What the system does to the windows of a running show, as a test asks:
//   window_probe suspend|resume   tells every top-level window the machine sleeps, or woke
//   window_probe answers TITLE    every window of that title answers a message within 5 s
//   window_probe controls TITLE   the visible controls of the window of that title, one a line:
//                                 KIND X Y W H TEXT (in the window's client area; KIND check,
//                                 radio, label, group, button, or the class)
// Exit code 0 when done (for answers: every window answered), 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

struct Search {
  const char* title;
  int found = 0, answered = 0;
};

BOOL CALLBACK Ask(HWND window, LPARAM l) {
  auto* s = reinterpret_cast<Search*>(l);
  char title[256] = {};
  GetWindowTextA(window, title, sizeof title);
  if (std::strcmp(title, s->title) != 0) return TRUE;
  ++s->found;
  DWORD_PTR answer = 0;
  if (SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) ++s->answered;
  return TRUE;
}

BOOL CALLBACK List(HWND control, LPARAM l) {
  HWND top = reinterpret_cast<HWND>(l);
  if (!IsWindowVisible(control)) return TRUE;
  char cls[64] = {};
  GetClassNameA(control, cls, sizeof cls);
  const LONG style = GetWindowLongA(control, GWL_STYLE);
  const char* kind = cls;
  if (_stricmp(cls, "Static") == 0) {
    kind = "label";
  } else if (_stricmp(cls, "Button") == 0) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: kind = "check"; break;
      case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: kind = "radio"; break;
      case BS_GROUPBOX: kind = "group"; break;
      default: kind = "button"; break;
    }
  }
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
  char text[256] = {};
  GetWindowTextA(control, text, sizeof text);
  std::printf("%s %ld %ld %ld %ld %s\n", kind, r.left, r.top, r.right - r.left, r.bottom - r.top, text);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "suspend") == 0 || std::strcmp(argv[1], "resume") == 0)) {
    const WPARAM event = std::strcmp(argv[1], "suspend") == 0 ? PBT_APMSUSPEND : PBT_APMRESUMEAUTOMATIC;
    // A broadcast says it failed when any window of the session was slow to answer; the test
    // looks for what the show did.
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, event, 0, SMTO_NORMAL, 10000, &answer))
      std::printf("a window did not answer the broadcast within 10 s\n");
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "answers") == 0) {
    Search s{argv[2]};
    EnumWindows(Ask, reinterpret_cast<LPARAM>(&s));
    std::printf("%d of %d windows \"%s\" answered\n", s.answered, s.found, s.title);
    return s.found > 0 && s.answered == s.found ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "controls") == 0) {
    // In the pixels of the screen, whatever the scale.
    using AwarenessFn = BOOL(WINAPI*)(HANDLE);
    if (auto aware = reinterpret_cast<AwarenessFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDpiAwarenessContext"))))
      aware(reinterpret_cast<HANDLE>(-4));  // per monitor, version 2
    else
      SetProcessDPIAware();
    HWND top = FindWindowA(nullptr, argv[2]);
    if (!top) return 1;
    EnumChildWindows(top, List, reinterpret_cast<LPARAM>(top));
    return 0;
  }
  std::fprintf(stderr, "usage: window_probe suspend|resume | window_probe answers TITLE | window_probe controls TITLE\n");
  return 2;
}
