// Everything a saver loads at start-up: where its data is, the data file, its media lists
// and its settings. One instance lives for the whole process.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/MediaLists.h"
#include "settings/SaverLocation.h"
#include "settings/SaverSetting.h"

namespace lumora {

struct SaverData {
  SaverLocation Location;
  std::unique_ptr<IniFile> DataFile;
  TSaverSetting Settings;
  std::vector<DroppedEntry> Dropped;
  // Whether the load lists the picture folders into Settings.Pictures (a tool that needs every
  // picture at once), or leaves them for the show to list while it runs: PicturesToList then
  // holds the Pictures entries in order, and Settings.Pictures the picture files among them.
  bool ListPictureFolders = true;
  std::vector<PictureEntry> PicturesToList;
  // The folders among the Pictures entries, listed or not.
  std::vector<std::string> PictureFolders;
};

// Locates the data, then reads Pictures, Music, Flash, Video and Web, then the settings.
void LoadSaverData(SaverData& data, const std::string& exePath, FileSystem& files,
                   Registry& registry, const std::optional<std::string>& builderFolder = std::nullopt);

}  // namespace lumora
