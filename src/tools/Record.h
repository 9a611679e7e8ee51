// `lumora record`: a show played headless on a virtual clock and written as frames.
#pragma once

#include <string>
#include <vector>

namespace lumora {

int RecordCommand(const std::vector<std::string>& args);
std::string RecordHelp();

}  // namespace lumora
