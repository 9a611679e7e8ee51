// Which input ends a show: the show window feeds every queued input message here before it is
// dispatched, and asks for the screensaver password when the answer says to try to exit.
#pragma once

#include <cstdint>
#include <string>

#include "settings/SaverSetting.h"

namespace lumora {

// CloseRequest: anything that asks the window to close (Alt+F4's system command, the system
// menu, WM_CLOSE from another program).
enum class InputKind { KeyDown, SysKeyDown, SysCommand, MouseMove, LeftButtonDown, RightButtonDown, CloseRequest, Other };

struct InputMessage {
  InputKind Kind = InputKind::Other;
  uint32_t Code = 0;  // the virtual key of a key message, the command of a system command
};

struct ExitDecision {
  bool TryExit = false;  // ask for the password, and close when it allows
  bool Handled = false;  // the message goes no further
};

inline constexpr uint32_t kVirtualKeyEscape = 27;
inline constexpr uint32_t kScreenSaveCommand = 0xF140;

class ExitRules {
 public:
  explicit ExitRules(const TSaverSetting& settings) : settings_(settings) {}

  ExitDecision OnMessage(const InputMessage& message, bool windowVisible);
  // The mouse timer's tick, every 2000 ms, and every attempt to exit: six moves are forgiven.
  void ResetGrace() { MouseMoveGrace = 6; }

  int32_t MouseMoveGrace = 6;

 private:
  const TSaverSetting& settings_;
};

// The author's exit message: each "$$" is a line break.
std::string ExitMessageText(const std::string& nagText);

}  // namespace lumora
