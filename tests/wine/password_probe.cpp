// A stand-in for the system's password libraries in the password test, installed as
// PASSWORD.CPL and as MPR.DLL. Each call is logged to the file named by LUMORA_PASSWORD_LOG;
// the answer to a verification is the first word of the file named by LUMORA_PASSWORD_ANSWER
// ("yes" lets the show end). A verification pumps messages for a second, as a real prompt's
// own loop would, so that input sent meanwhile reaches the show behind it.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

bool Environment(const char* name, char (&value)[MAX_PATH]) {
  const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH;
}

void Log(const char* line) {
  char path[MAX_PATH];
  if (!Environment("LUMORA_PASSWORD_LOG", path)) return;
  if (std::FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

bool AnswerIsYes() {
  char path[MAX_PATH], word[8] = {};
  if (!Environment("LUMORA_PASSWORD_ANSWER", path)) return false;
  std::FILE* f = std::fopen(path, "r");
  if (!f) return false;
  const bool read = std::fscanf(f, "%7s", word) == 1;
  std::fclose(f);
  return read && std::strcmp(word, "yes") == 0;
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND window) {
  // The display count of the cursor as the prompt finds it.
  const int cursor = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  const DWORD until = GetTickCount() + 1000;
  MSG msg;
  while (GetTickCount() < until) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  const bool yes = AnswerIsYes();
  char line[96];
  std::snprintf(line, sizeof line, "verify %s cursor=%d %s", IsWindow(window) ? "window" : "no-window", cursor,
                yes ? "yes" : "no");
  Log(line);
  return yes ? TRUE : FALSE;
}

extern "C" __declspec(dllexport) DWORD WINAPI PwdChangePasswordA(LPCSTR provider, HWND parent, DWORD, LPVOID) {
  char line[96];
  std::snprintf(line, sizeof line, "change %s %lld", provider ? provider : "(null)",
                static_cast<long long>(reinterpret_cast<INT_PTR>(parent)));
  Log(line);
  return 0;
}
