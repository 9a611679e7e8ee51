// `lumora render-frame` and `lumora render-transition`: one style over two pictures.
#pragma once

#include <string>
#include <vector>

namespace lumora {

int RenderFrameCommand(const std::vector<std::string>& args);
int RenderTransitionCommand(const std::vector<std::string>& args);
std::string RenderFrameHelp();
std::string RenderTransitionHelp();

}  // namespace lumora
