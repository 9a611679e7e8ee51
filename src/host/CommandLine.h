// The screensaver command line: what this process was started for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

enum class RunMode { rmConfig = 1, rmConfigSwitch = 2, rmShow = 3, rmPreview = 4, rmChangePassword = 5 };

const char* RunModeName(RunMode mode);

struct CommandLine {
  RunMode Mode = RunMode::rmConfig;
  int32_t ParentWindow = 0;          // the window given with the preview or password switch
  bool SaveForegroundWindow = false;  // a show hands the foreground back when it ends
};

// args are the arguments after the program's own name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The arguments of a raw command line, program name dropped: blanks (any character up to the
// space) separate them, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(const char* commandLine);

}  // namespace lumora
