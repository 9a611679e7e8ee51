// `lumora inspect`: what a saver at a path, started with given arguments, would load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Registry.h"

namespace lumora {

std::string InspectSaver(const std::string& exePath, const std::vector<std::string>& args,
                         FileSystem& files, Registry& registry,
                         const std::optional<std::string>& builderFolder);

}  // namespace lumora
