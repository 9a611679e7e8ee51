// The screensaver password of Windows and the "a screensaver runs" state.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lumora {

// True when the show may end: no password protection, no password library, or the right
// password given in Windows' own dialog.
bool VerifySaverPassword(HWND window, bool showCursor);
void SetSaverRunning(bool running, bool changeCursor);
// -1 when the dialog could not be called.
int32_t ChangeSaverPassword(HWND parent);

}  // namespace lumora
