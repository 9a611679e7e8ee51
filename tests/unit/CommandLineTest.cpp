/*
 * Checks the two steps that turn the program's start text into a run mode. SplitCommandLine drops
 * the program name and returns the remaining arguments, and ParseCommandLine reads such a list
 * into a CommandLine with mode, parent window and foreground flag. The tests feed each function by
 * hand, so a fault in one cannot hide in the other.
 */
#include <gtest/gtest.h>

#include "host/CommandLine.h"

namespace lumora {
namespace {

TEST(ParseCommandLine, FollowsTheScreensaverSwitches) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
    // Comes from the second argument alone: "/p:1234" leaves it 0 and falls back to rmConfig. Text
    // such as "abc" and a number too large for 32 bits both give 0, but "-5" is a number, not a
    // switch.
    int32_t parent;
    bool saveForeground;
  } cases[] = {
      {{}, RunMode::rmConfig, 0, false},
      {{"/s"}, RunMode::rmShow, 0, true},
      {{"/S"}, RunMode::rmShow, 0, true},
      {{"-s"}, RunMode::rmShow, 0, true},
      {{"/screensaver"}, RunMode::rmShow, 0, true},
      {{"/x"}, RunMode::rmShow, 0, true},
      {{"sx"}, RunMode::rmShow, 0, true},  // no switch character: its first letter is dropped
      {{"/c"}, RunMode::rmConfigSwitch, 0, false},
      {{"/C:4660"}, RunMode::rmConfigSwitch, 0, false},
      {{"-c"}, RunMode::rmConfigSwitch, 0, false},
      {{"/p", "1234"}, RunMode::rmPreview, 1234, false},
      {{"/p"}, RunMode::rmConfig, 0, false},
      {{"/p:1234"}, RunMode::rmConfig, 0, false},
      {{"/p", "abc"}, RunMode::rmPreview, 0, false},
      {{"/P", "-5", "99"}, RunMode::rmPreview, -5, false},
      {{"/a", "1234"}, RunMode::rmChangePassword, 1234, false},
      {{"/a"}, RunMode::rmConfig, 0, false},
      {{"/a", "0"}, RunMode::rmChangePassword, 0, false},
      {{"/a", "abc"}, RunMode::rmChangePassword, 0, false},
      {{"/"}, RunMode::rmConfig, 0, false},  // a lone switch character: like no argument
      {{""}, RunMode::rmConfig, 0, false},
      {{"/p", "99999999999"}, RunMode::rmPreview, 0, false},
  };
  for (const Case& c : cases) {
    CommandLine cl = ParseCommandLine(c.args);
    std::string shown;
    // The brackets tell an empty argument, shown as "[]", from an empty list, which shows nothing.
    for (auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(cl.Mode, c.mode) << shown;
    EXPECT_EQ(cl.ParentWindow, c.parent) << shown;
    EXPECT_EQ(cl.SaveForegroundWindow, c.saveForeground) << shown;
  }
}

TEST(SplitCommandLine, SplitsLikeTheProgramArgumentsOfWindows) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitCommandLine("\"C:\\My Savers\\x.scr\" /p 1234"), (V{"/p", "1234"}));
  EXPECT_EQ(SplitCommandLine("x.scr    /s"), (V{"/s"}));
  EXPECT_EQ(SplitCommandLine("x.scr /c:\"12 34\"\t"), (V{"/c:12 34"}));
  // An empty quoted argument is dropped, so "/s" still comes first in the list.
  EXPECT_EQ(SplitCommandLine("x.scr \"\" /s"), (V{"/s"}));
  EXPECT_EQ(SplitCommandLine("x.scr"), V{});
  EXPECT_EQ(SplitCommandLine(""), V{});
}

}  // namespace
}  // namespace lumora
