// The libraries the picture kinds are decoded with, and their versions, for --version.
#pragma once

#include <string>

namespace lumora {

// One line each: "libjpeg-turbo 2.1.5".
std::string PictureLibraries();

}  // namespace lumora
