/*
 * Runs the Windows screensaver password dialogs from libraries loaded on demand, and reports the
 * saver's running state to the system. VerifySaverPassword asks for a password only if the user's
 * registry switch is on, and otherwise lets the show end at once.
 */
#include "platform/win32/SaverPassword.h"

#include <string>

#include "platform/win32/Win32Handle.h"

namespace lumora {

namespace {

// System libraries are loaded by their full path only: a planted copy elsewhere never runs.
HMODULE LoadSystemLibrary(const char* name) {
  char folder[MAX_PATH + 1] = {};
  const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
  // A result of MAX_PATH or more is the size needed, not a length written.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::string path(folder, n);
  if (path.back() != '\\') path += '\\';
  return LoadLibraryA((path + name).c_str());
}

bool PasswordProtectionOn() {
  UniqueKey key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_READ, key.Out()) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, value = 0, size = sizeof value;
  // A missing value, or one not stored as a DWORD, counts as protection off.
  if (RegQueryValueExA(key.Get(), "ScreenSaveUsePassword", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  return value != 0;
}

}  // namespace

bool VerifySaverPassword(HWND window, bool showCursor) {
  if (!PasswordProtectionOn()) return true;
  // ShowCursor keeps a count, so this TRUE is matched by the FALSE below.
  if (showCursor) ::ShowCursor(TRUE);
  bool mayEnd = true;
  if (HMODULE library = LoadSystemLibrary("PASSWORD.CPL")) {
    using Verify = BOOL(WINAPI*)(HWND);
    if (auto verify = reinterpret_cast<Verify>(reinterpret_cast<void*>(GetProcAddress(library, "VerifyScreenSavePwd"))))
      mayEnd = verify(window) != FALSE;
    // Freed only after the dialog has returned, as its code lives in the library.
    FreeLibrary(library);
  }
  if (showCursor) ::ShowCursor(FALSE);
  return mayEnd;
}

void SetSaverRunning(bool running, bool changeCursor) {
  UINT scratch = 0;
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &scratch, 0);
  // Starting lowers the cursor's display count by one and stopping raises it by one.
  if (changeCursor) ::ShowCursor(running ? FALSE : TRUE);
}

int32_t ChangeSaverPassword(HWND parent) {
  int32_t result = -1;
  if (HMODULE library = LoadSystemLibrary("MPR.DLL")) {
    using Change = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
    if (auto change = reinterpret_cast<Change>(reinterpret_cast<void*>(GetProcAddress(library, "PwdChangePasswordA"))))
      result = static_cast<int32_t>(change("SCRSAVE", parent, 0, nullptr));
    FreeLibrary(library);
  }
  return result;
}

}  // namespace lumora
