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
};

// Locates the data, then reads Pictures, Music, Flash, Video and Web, then the settings.
void LoadSaverData(SaverData& data, const std::string& exePath, FileSystem& files,
                   Registry& registry, const std::optional<std::string>& builderFolder = std::nullopt);

}  // namespace lumora
