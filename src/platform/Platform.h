// The implementations of the seams for the platform this build is for; the folder that is
// compiled (posix/ or win32/) decides which.
#pragma once

#include <memory>
#include <string>

#include "pictures/Composition.h"
#include "pictures/PictureLoader.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

namespace lumora {

std::unique_ptr<FileSystem> MakeFileSystem();
std::unique_ptr<Registry> MakeRegistry();
// Caption text: FreeType on Linux, GDI on Windows.
std::unique_ptr<TextRenderer> MakeTextRenderer();
// The picture kinds only the platform knows (icons and metafiles on Windows); none on Linux.
std::unique_ptr<PlatformPictures> MakePlatformPictures();

// The path made absolute against the current folder, as a running executable sees its own.
std::string FullPath(const std::string& path);
// The running program's own file, full path; empty when the system will not say.
std::string ProgramPath();

}  // namespace lumora
