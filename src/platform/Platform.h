// The implementations of the seams for the platform this build is for; the folder that is
// compiled (posix/ or win32/) decides which.
#pragma once

#include <memory>
#include <string>

#include "pictures/Composition.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

namespace lumora {

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Registry> MakeRegistry();
// Caption text for tools that compose pictures without a window; none where the platform
// draws text only in its windows (Windows, until its host draws captions with GDI).
std::unique_ptr<TextRenderer> MakeTextRenderer();

// The path made absolute against the current folder, as a running executable sees its own.
std::string FullPath(const std::string& path);

}  // namespace lumora
