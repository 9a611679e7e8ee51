// Where a saver's data lives, worked out from the path of its executable alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "system/FileSystem.h"
#include "system/Registry.h"

namespace lumora {

struct SaverLocation {
  std::string ExeFolder;         // with its trailing separator
  std::string DataFileBaseName;
  std::string DataFilePath;      // ExeFolder + DataFileBaseName + ".002"
  std::string BuilderFolder;     // with its trailing separator
  std::string TempImagePath;     // ExeFolder + "tempimagefile"
};

// The text after the last backslash, slash or colon.
std::string_view FileNamePart(std::string_view path);
// The extension of the file-name part in ASCII upper case, dot included ("" when none).
std::string UpperExtension(const std::string& fileName);
// Everything up to and including the last backslash, slash or colon.
std::string_view FolderPart(std::string_view path);
// A file name up to the first place where its extension's text occurs ("a.scr.scr" -> "a").
std::string BaseNameOf(std::string_view fileName);

inline constexpr const char* kBuilderKeyRoot = "\\Software\\Corvantis\\";
inline constexpr const char* kBuilderProKey = "\\Software\\Corvantis\\LumoraPro";
inline constexpr const char* kBuilderProFolder = "C:\\Program Files\\Lumora\\Screensaver Pro\\";
inline constexpr const char* kBuilderFolder = "C:\\Program Files\\Lumora\\Screensaver\\";

// builderFolder, when given, stands in for the registry (platforms without one).
SaverLocation LocateSaverData(const std::string& exePath, FileSystem& files, Registry& registry,
                              const std::optional<std::string>& builderFolder = std::nullopt);

}  // namespace lumora
