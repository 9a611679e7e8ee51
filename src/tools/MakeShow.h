// `lumora make-show`: folders of photos (and music) turned into a show folder that holds the
// saver, its data file and copies of the media, ready to be moved to any Windows PC.
#pragma once

#include <string>
#include <vector>

namespace lumora {

int MakeShowCommand(const std::vector<std::string>& args);
std::string MakeShowHelp();

}  // namespace lumora
