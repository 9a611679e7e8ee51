// The saver's settings record, named after the keys of its data file, and the load and save
// of those keys.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/IniFile.h"
#include "settings/MediaList.h"

namespace lumora {

using TColor = int32_t;  // 0x00BBGGRR; negative values name system colours
using TShowStyle = int;  // a transition style, 0 to 127
using TransitionSet = std::bitset<128>;

struct TSaverSetting {
  MediaList Pictures;
  bool StetchImage = false, RandomImage = false, AllowReverseTransition = false, ClearOldImage = false;
  int32_t ImageInterval = 0;
  TColor BackgroundColor = 0;
  std::string PicturePath;
  MediaList Music;
  bool PlayMusic = false, RandomMusic = false, LoopMusic = false;
  std::string MusicPath;
  int32_t EffectSpeed2 = 0;
  TransitionSet Transitions;
  bool ForceHide = false;
  uint8_t Position = 0;  // 0 none, 1 below, 2 above, 3 bottom, 4 top, 5 at (X, Y)
  int32_t X = 0, Y = 0;
  std::string FontName;
  int32_t FontSize = 0;
  TColor FontColor = 0;
  bool FontBold = false, FontItalic = false, FontUnderline = false, FontStrikeout = false,
       MouseMove = false, MousePress = false, KeyboardPress = false, ShowCursor = false,
       OnlyEscKeyExit = false;
  MediaList Flash;
  bool FlashRandom = false;
  int32_t FlashSize = 0, FlashQuality = 0, FlashColor = 0;
  bool FlashMute = false;
  int32_t FlashStopTime = 0, FlashDownloadTime = 0;
  bool FlashPreview = false;
  MediaList Video;
  bool VideoRandom = false;
  int32_t VideoSize = 0;
  bool VideoMute = false;
  int32_t VideoDownloadTime = 0;
  bool VideoShowStatus = false, VideoPreview = false;
  MediaList Web;
  bool WebRandom = false, WebImage = false, WebSound = false, WebVideo = false, WebScript = false,
       WebActiveX = false, WebOffline = false, WebHideScrollBar = false, WebFlatBorder = false,
       WebStopPopup = false;
  int32_t WebInterval = 0, WebMaxInterval = 0;
  bool WebShowStatus = false;
  std::string ScrName;
  bool RandomPosition = false;
  std::string BuildName, BuildAuthor, BuildWebsite, BuildEmail, nagText, IconFile;
  bool ImageEncrypt = false, HideLumoraText = false, Build_NotCreateIcons = false,
       Build_DisableSetupPrompt = false, Build_AddPassword = false, Build_AddNagWindow = false,
       NoUserSetting = false;
  std::string TempImagePath;
  bool Back_Mode_UseColor = false, Back_Image_UseTiled = false;
  std::string Back_Image_Filename, Back_Image_Path, Author, Website, ScrEmail;
  bool MediaPlayerMp3 = false, TransparentMode = false;
  TColor TransparentModeColor = 0;
  // Relative media entries are taken from the saver's folder (shows made to be moved).
  bool MediaRelativeToSaver = false;
  // How a show covers several monitors (MonitorLayout in the host): 0 each its own show.
  int32_t ShowMonitorLayout = 0;
  // A picture without a caption entry is captioned from its own metadata (CaptionFromMetadata).
  bool CaptionFromMetadata = false;
  // What sets the caption off from the photo: 0 nothing, 1 a soft shadow, 2 an outline, 3 a
  // translucent band (TextEffect).
  int32_t TextEffect = 0;
  // How a caption from the picture's own details gives its date: 0 the short date and time, 1
  // the full date, 2 the month and year, 3 the year (DateFormat).
  int32_t DateFormat = 0;
  // What a caption from metadata says and in what order, e.g. "place, date" (CaptionParts);
  // empty: the description, else the date.
  std::string CaptionParts;
  // 1: a picture of another shape than the screen shows over a blurred fill of itself instead
  // of bars; 2: the same, and a portrait on a landscape screen beside the next one (PortraitMode).
  int32_t PortraitMode = 0;
  // The longest a clip plays, in seconds (ClipSeconds).
  int32_t ClipSeconds = 60;
  // The picture folders' clips are shown too (ClipsInFolders).
  bool ClipsInFolders = false;
  // What the show's picture folders leave out: patterns of names separated by ';'
  // (ExcludePictures), and with PhotosOnly what no camera made.
  std::string ExcludePictures;
  // A picture of a folder entry that is a copy of one shown already in this round of the deck
  // (the same photo at another size or compression) is passed over (EachPhotoOnce).
  bool EachPhotoOnce = false;
  bool PhotosOnly = false;
  // What the show remembers across starts (RememberOrder): 0 nothing, 1 the shuffle's deck,
  // 2 the place in list order too; any other value is 1.
  int32_t RememberOrder = 1;
  // Pictures that move while they show (Motion, MotionZoom, MotionFill).
  bool Motion = false;
  int32_t MotionZoom = 12;
  bool MotionFill = true;
};

// Read by the media load too, which comes before the settings.
inline constexpr const char* kMediaRelativeToSaverKey = "MediaRelativeToSaver";

enum class KeyKind { Boolean, Integer, Colour, Text, Position };

// One key of sections Set and Caption, bound to its field.
struct SettingKey {
  const char* Section;
  const char* Name;
  KeyKind Kind;
  int32_t IntDefault;
  const char* TextDefault;
  std::variant<bool TSaverSetting::*, int32_t TSaverSetting::*, std::string TSaverSetting::*,
               uint8_t TSaverSetting::*>
      Field;
  bool Saved;
};

// In the order the load reads them.
const std::vector<SettingKey>& SettingKeys();
// In the order the save writes them.
const std::vector<const SettingKey*>& SaveOrder();
// The key of that name; it must be one.
const SettingKey* FindSettingKey(std::string_view name);

// The styles on before the data file is read: 1 to 118 and 123 to 127.
TransitionSet DefaultTransitions();

// Fills every field but the media lists and TempImagePath.
void LoadSettings(TSaverSetting& s, const IniFile& data, const std::string& builderFolder);

// Writes the saved keys, and then those of alsoWrite, in one replacement of the file; false
// when the file could not be written, which then stays as it was.
bool SaveSettings(const TSaverSetting& s, IniFile& data, const std::vector<const SettingKey*>& alsoWrite = {});

}  // namespace lumora
