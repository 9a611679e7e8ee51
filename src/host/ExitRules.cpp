#include "host/ExitRules.h"

namespace lumora {

ExitDecision ExitRules::OnMessage(const InputMessage& m, bool windowVisible) {
  ExitDecision d;
  if (!windowVisible) return d;
  const TSaverSetting& s = settings_;
  const bool mouseMayEnd = !s.ShowCursor && !s.OnlyEscKeyExit;
  switch (m.Kind) {
    case InputKind::KeyDown:
    case InputKind::SysKeyDown:
      // Keys are never marked handled.
      if (s.OnlyEscKeyExit) d.TryExit = m.Code == kVirtualKeyEscape;
      else d.TryExit = s.ShowCursor || s.KeyboardPress;
      break;
    case InputKind::CloseRequest:
      // A key that is not Escape, and never closes the window by itself: only the exit
      // rules and the password may end a show.
      d.TryExit = !s.OnlyEscKeyExit && (s.ShowCursor || s.KeyboardPress);
      d.Handled = true;
      break;
    case InputKind::SysCommand:
      d.Handled = m.Code == kScreenSaveCommand;
      break;
    case InputKind::MouseMove:
      if (mouseMayEnd && s.MouseMove) {
        if (MouseMoveGrace > 0) --MouseMoveGrace;
        else d.TryExit = true;
      }
      break;
    case InputKind::LeftButtonDown:
    case InputKind::RightButtonDown:
      if (mouseMayEnd && s.MousePress) d.TryExit = d.Handled = true;
      break;
    case InputKind::Other:
      break;
  }
  return d;
}

std::string ExitMessageText(const std::string& nagText) {
  std::string out;
  for (size_t i = 0; i < nagText.size(); ++i) {
    if (nagText.compare(i, 2, "$$") == 0) {
      out += "\r\n";
      ++i;
    } else {
      out += nagText[i];
    }
  }
  return out;
}

}  // namespace lumora
