/*
 * Turns a raw command line into arguments, and these into the mode the process runs in.
 * SplitCommandLine drops the program name, so ParseCommandLine finds the switch in args[0] and a
 * window handle in args[1]; later arguments are ignored.
 */
#include "host/CommandLine.h"

#include "settings/Text.h"

namespace lumora {

const char* RunModeName(RunMode mode) {
  switch (mode) {
    case RunMode::rmConfig: return "rmConfig";
    case RunMode::rmConfigSwitch: return "rmConfigSwitch";
    case RunMode::rmShow: return "rmShow";
    case RunMode::rmPreview: return "rmPreview";
    case RunMode::rmChangePassword: return "rmChangePassword";
  }
  return "";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // The first character is the switch character, whatever it is; the next one decides.
  // A lone switch character leaves nothing to decide and counts as no argument.
  if (args.empty() || args[0].size() < 2) return cl;
  // Only a to z are raised, whatever the locale, so "/p" and "-P" both give 'P'.
  const char letter = static_cast<char>(args[0][1] >= 'a' && args[0][1] <= 'z' ? args[0][1] - 32 : args[0][1]);
  const bool hasHandle = args.size() >= 2;
  // Text that is no number gives handle 0 but still counts as a handle below.
  const int32_t handle = hasHandle ? ParseDecimal(args[1]).value_or(0) : 0;
  switch (letter) {
    case 'A':
      if (hasHandle) {
        cl.Mode = RunMode::rmChangePassword;
        cl.ParentWindow = handle;
      }
      break;
    case 'C':
      cl.Mode = RunMode::rmConfigSwitch;
      break;
    case 'P':
      // Without a handle the mode stays rmConfig.
      if (hasHandle) {
        cl.Mode = RunMode::rmPreview;
        cl.ParentWindow = handle;
      }
      break;
    default:
      cl.Mode = RunMode::rmShow;
      cl.SaveForegroundWindow = true;
      break;
  }
  return cl;
}

std::vector<std::string> SplitCommandLine(const char* p) {
  std::vector<std::string> args;
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  while (true) {
    while (blank(*p) || (p[0] == '"' && p[1] == '"')) p += (p[0] == '"') ? 2 : 1;
    if (*p == '\0') break;
    std::string arg;
    while (*p != '\0' && !blank(*p)) {
      // Quotes may open inside an argument: a"b c"d becomes ab cd. An unclosed quote runs to the
      // end.
      if (*p == '"') {
        for (++p; *p != '\0' && *p != '"'; ++p) arg += *p;
        if (*p == '"') ++p;
      } else {
        arg += *p++;
      }
    }
    args.push_back(std::move(arg));
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace lumora
