/*
 * Feeds messages to ExitRules and checks two answers: whether the show should end and whether the
 * message counts as handled. Settings rows become a TSaverSetting through Make, and Ends sends one
 * message and returns only the first answer. The rules count mouse moves from one message to the
 * next, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "host/ExitRules.h"

namespace lumora {
namespace {

constexpr uint32_t kSpace = 32, kAlt = 18;

// Filled by position in the tables and tests below, so a reordered field would silently change
// what each row means.
struct Settings {
  bool mouseMove, mousePress, keyboardPress, showCursor, onlyEsc;
};

TSaverSetting Make(const Settings& s) {
  TSaverSetting t;
  t.MouseMove = s.mouseMove;
  t.MousePress = s.mousePress;
  t.KeyboardPress = s.keyboardPress;
  t.ShowCursor = s.showCursor;
  t.OnlyEscKeyExit = s.onlyEsc;
  return t;
}

bool Ends(ExitRules& rules, InputKind kind, uint32_t code = 0) {
  return rules.OnMessage({kind, code}, true).TryExit;
}

// One ExitRules takes every message of a row, so an answer that ends the show must not change the
// later ones. With the cursor shown, keys end the show although keyboardPress is off, and clicks
// don't although mousePress is on.
TEST(ExitRules, WhichInputEndsTheShow) {
  struct Case {
    const char* name;
    Settings settings;
    bool key, escape, alt, click, rightClick;  // a close request (Alt+F4, WM_CLOSE) as a key
  } cases[] = {
      {"defaults", {false, true, true, false, false}, true, true, true, true, true},
      {"show cursor, no keyboard", {true, true, false, true, false}, true, true, true, false, false},
      {"only Escape", {true, true, true, false, true}, false, true, false, false, false},
      {"nothing ends it", {false, false, false, false, false}, false, false, false, false, false},
      {"no keyboard", {false, true, false, false, false}, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    const TSaverSetting s = Make(c.settings);
    ExitRules rules(s);
    EXPECT_EQ(Ends(rules, InputKind::KeyDown, kSpace), c.key) << c.name;
    EXPECT_EQ(Ends(rules, InputKind::KeyDown, kVirtualKeyEscape), c.escape) << c.name;
    EXPECT_EQ(Ends(rules, InputKind::SysKeyDown, kAlt), c.alt) << c.name;
    EXPECT_EQ(Ends(rules, InputKind::CloseRequest), c.key) << c.name;
    EXPECT_EQ(Ends(rules, InputKind::LeftButtonDown), c.click) << c.name;
    EXPECT_EQ(Ends(rules, InputKind::RightButtonDown), c.rightClick) << c.name;
    EXPECT_FALSE(Ends(rules, InputKind::Other)) << c.name;  // middle button, wheel
    // Twenty is well past the seventh move, which would end the show. Two rows have mouseMove on,
    // but a shown cursor or onlyEsc overrides it.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(Ends(rules, InputKind::MouseMove)) << c.name;
  }
}

TEST(ExitRules, SeventhMoveWithinAPeriodEndsTheShow) {
  const TSaverSetting s = Make({true, true, true, false, false});
  ExitRules rules(s);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Ends(rules, InputKind::MouseMove)) << i;
  // Without this reset the next move would be the seventh and end the show.
  rules.ResetGrace();  // the 2-second tick came first
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(Ends(rules, InputKind::MouseMove)) << i;
  EXPECT_TRUE(Ends(rules, InputKind::MouseMove));
}

TEST(ExitRules, HandledMessagesAndHiddenWindow) {
  const TSaverSetting s = Make({false, true, true, false, false});
  ExitRules rules(s);
  EXPECT_TRUE(rules.OnMessage({InputKind::SysCommand, kScreenSaveCommand}, true).Handled);
  EXPECT_FALSE(rules.OnMessage({InputKind::SysCommand, kScreenSaveCommand + 1}, true).Handled);
  EXPECT_TRUE(rules.OnMessage({InputKind::LeftButtonDown, 0}, true).Handled);
  // A close request never reaches the window's own handling, whatever the rules decide.
  EXPECT_TRUE(rules.OnMessage({InputKind::CloseRequest, 0}, true).Handled);
  EXPECT_FALSE(rules.OnMessage({InputKind::KeyDown, kSpace}, true).Handled);  // keys go on
  // The same key ends a visible show under these settings; with false as the second argument it
  // does nothing.
  const ExitDecision hidden = rules.OnMessage({InputKind::KeyDown, kSpace}, false);
  EXPECT_FALSE(hidden.TryExit || hidden.Handled);
}

TEST(ExitMessageText, DoubleDollarsBreakLines) {
  EXPECT_EQ(ExitMessageText("Thanks$$Bye"), "Thanks\r\nBye");
  // Pairs are taken from the left: the first two dollars become the break, while the third and the
  // last have no partner and stay.
  EXPECT_EQ(ExitMessageText("$$$a$"), "\r\n$a$");
  EXPECT_EQ(ExitMessageText(""), "");
}

}  // namespace
}  // namespace lumora
