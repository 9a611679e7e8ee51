// No exception may leave a window procedure: it would unwind through the system's code and end
// the process. A message whose handling failed (a frame that could not get its memory, say) is
// dropped and the window goes on.
#pragma once

#include <windows.h>

#include <exception>

namespace lumora::win32 {

template <class Handler>
LRESULT AtMessageBoundary(HWND hwnd, UINT message, Handler&& handle) noexcept {
  try {
    return handle();
  } catch (...) {
    // An unpainted region would be asked for again at once, forever.
    if (message == WM_PAINT) ValidateRect(hwnd, nullptr);
    return 0;
  }
}

}  // namespace lumora::win32
