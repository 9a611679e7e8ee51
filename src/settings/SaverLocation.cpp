/*
 * Turns the executable's path into the paths of the saver's data: folder and base name are split
 * off, a shortened name is restored, and the data file and temporary image are named from them.
 * The builder's folder is looked for separately, in the caller's value, then the registry, then
 * the built-in paths.
 */
#include "settings/SaverLocation.h"

#include "settings/Text.h"

namespace lumora {

namespace {

size_t LastSeparator(std::string_view path) {
  // i is one past the index tested, so the unsigned counter stops at 0 without wrapping.
  for (size_t i = path.size(); i > 0; --i)
    if (IsPathSeparator(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

std::string WithTrailingSeparator(std::string folder) {
  // A folder written with '/' alone, such as "/opt/lumora", gets '/'; one with a backslash or with
  // neither gets a backslash.
  if (!EndsWithFolderSeparator(folder))
    folder += (folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos) ? '/' : '\\';
  return folder;
}

// Short 8.3 names ("SUNSET~1") lose the data file's name; the first "<prefix>*.002" found
// beside the executable gives it back.
std::string RecoverLongBaseName(const std::string& exeFolder, const std::string& shortName,
                                FileSystem& files) {
  // For "SUNSET~1" the search is for "SUNSET*.002"; a listing that fails or finds nothing keeps
  // the short name.
  const std::string prefix = shortName.substr(0, shortName.find('~'));
  auto names = files.ListFiles(exeFolder, prefix + "*.002");
  if (!names || names->empty()) return shortName;
  const std::string& first = names->front();
  return first.substr(0, first.rfind('.'));
}

}  // namespace

std::string_view FileNamePart(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view FolderPart(std::string_view path) {
  size_t sep = LastSeparator(path);
  return sep == std::string_view::npos ? std::string_view() : path.substr(0, sep + 1);
}

std::string BaseNameOf(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return std::string(fileName);
  // The extension's text is searched from the left, so "a.scr.b.scr" is cut at the first ".scr"
  // and gives "a".
  std::string_view extension = fileName.substr(dot);
  return std::string(fileName.substr(0, fileName.find(extension)));
}

SaverLocation LocateSaverData(const std::string& exePath, FileSystem& files, Registry& registry,
                              const std::optional<std::string>& builderFolder) {
  SaverLocation loc;
  loc.ExeFolder = std::string(FolderPart(exePath));
  loc.DataFileBaseName = BaseNameOf(FileNamePart(exePath));
  if (loc.DataFileBaseName.find('~') != std::string::npos)
    loc.DataFileBaseName = RecoverLongBaseName(loc.ExeFolder, loc.DataFileBaseName, files);
  loc.DataFilePath = loc.ExeFolder + loc.DataFileBaseName + ".002";

  // The saver's own registry key goes before the Pro key, and a value that is found ends the
  // search even when it is empty.
  if (builderFolder) {
    loc.BuilderFolder = WithTrailingSeparator(*builderFolder);
  } else if (auto v = registry.ReadDefaultString(kBuilderKeyRoot + loc.DataFileBaseName)) {
    loc.BuilderFolder = *v + "\\";
  } else if (auto pro = registry.ReadDefaultString(kBuilderProKey)) {
    loc.BuilderFolder = *pro + "\\";
  }
  // An empty registry value became a lone backslash above, and no source at all leaves the text
  // empty; both are shorter than 3 and fall back to a built-in folder. "C:\" has 3 characters and
  // is kept.
  if (loc.BuilderFolder.size() < 3)
    loc.BuilderFolder = files.FolderExists(kBuilderProFolder) ? kBuilderProFolder : kBuilderFolder;

  loc.TempImagePath = loc.ExeFolder + "tempimagefile";
  return loc;
}

std::string UpperExtension(const std::string& fileName) {
  // Looking at the name alone keeps a folder's dot out of it: "my.pics/readme" has no extension.
  const std::string_view name = FileNamePart(fileName);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return "";
  std::string ext(name.substr(dot));
  for (char& ch : ext)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return ext;
}

}  // namespace lumora
