/*
 * Fills a SaverData from scratch: the location comes first because it gives the data file's path,
 * the loader then reads the media lists from that file, and the settings follow with the builder's
 * folder found at the start.
 */
#include "settings/SaverData.h"

namespace lumora {

void LoadSaverData(SaverData& data, const std::string& exePath, FileSystem& files,
                   Registry& registry, const std::optional<std::string>& builderFolder) {
  TSaverSetting& s = data.Settings;
  // Emptied first, so a second load does not add to the entries of the first.
  for (MediaList* list : {&s.Pictures, &s.Music, &s.Flash, &s.Video, &s.Web}) list->Clear();
  data.Dropped.clear();
  data.PicturesToList.clear();
  data.PictureFolders.clear();

  data.Location = LocateSaverData(exePath, files, registry, builderFolder);
  s.TempImagePath = data.Location.TempImagePath;
  // A data file that is already set is kept and read instead of the one at DataFilePath.
  if (!data.DataFile) data.DataFile = std::make_unique<IniFile>(files, data.Location.DataFilePath);

  MediaLoader media(files, data.Location, &data.Dropped);
  if (!data.ListPictureFolders) media.LeaveFoldersUnlisted(&data.PicturesToList);
  media.NoteFolders(&data.PictureFolders);
  media.LoadMediaList(*data.DataFile, MediaKind::Pictures, s.Pictures);
  media.LoadMediaList(*data.DataFile, MediaKind::Music, s.Music);
  media.LoadMediaList(*data.DataFile, MediaKind::Flash, s.Flash);
  media.LoadMediaList(*data.DataFile, MediaKind::Video, s.Video);
  media.LoadMediaList(*data.DataFile, MediaKind::Web, s.Web);

  LoadSettings(s, *data.DataFile, data.Location.BuilderFolder);
}

}  // namespace lumora
