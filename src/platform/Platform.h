// The implementations of the seams for the platform this build is for; the folder that is
// compiled (posix/ or win32/) decides which.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pictures/Composition.h"
#include "pictures/PictureLoader.h"
#include "system/FileSystem.h"
#include "system/Registry.h"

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

// Where shows keep what they remember between starts: the user's local application data,
// "Lumora\Shows" in it, made when missing. Empty where there is no such folder (Linux: the
// tool is told a file of its own).
std::string ShowMemoryFolder();

// How much memory the process can address: what its limits allow (a 32-bit program 2 or 4 GB).
uint64_t AddressSpaceBytes();

// Text is folded as the system's code page folds it (Windows' ANSI code page, a double-byte
// one included); Linux keeps the Western 8-bit code page of data files. Called first thing.
void UseSystemCodePage();

// One character as the data files of this system hold it: Windows-1252 on Linux, the ANSI
// code page on Windows. Nothing when the code page has no such character.
std::optional<std::string> CodePageCharacter(char32_t c);
// A command-line argument as UTF-8 (Windows hands programs their arguments in the ANSI code
// page; Linux as they were typed).
std::string ArgumentToUtf8(const std::string& argument);

// The program's file (UTF-8) as the search path (PATH) finds it, and only there: never the
// current folder's. Nothing when no folder of the path holds it.
std::optional<std::string> FindProgram(const std::string& name);

// Runs a program found by FindProgram with these arguments (UTF-8; the first is the program),
// no shell between, and waits for it: its exit code, or -1 when it could not start.
// On Linux the program runs in the UTF-8 locale, as its arguments are.
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace lumora
