/*
 * Binds keys of sections Set and Caption to members of TSaverSetting in one table, from which both
 * load and save work. LoadSettings walks the table in order, and the type of the bound member
 * chooses how a value is read. SaveSettings walks a separate list of names, resolved to the same
 * rows by FindSettingKey, turns the members into text and hands the batch to one Write. The
 * transition styles stand outside the table: they are read from their own section and not written
 * here. Table, order and lookup map are built at their first use and then kept.
 */
#include "settings/SaverSetting.h"

#include <unordered_map>

#include "settings/Text.h"

namespace lumora {

// A new key needs a member in TSaverSetting and a row here; a save writes it only if its name also
// stands in SaveOrder or the caller passes it in alsoWrite. IntDefault serves numbers and booleans
// (1 is true), TextDefault serves texts. Names must differ across both sections, because
// FindSettingKey looks them up without the section. SaveOrder and the lookup map hold pointers to
// these rows, so the vector must not change once built.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = {
    {"Set", "StetchImage", KeyKind::Boolean, 0, "", &TSaverSetting::StetchImage, true},
    {"Set", "RandomImage", KeyKind::Boolean, 1, "", &TSaverSetting::RandomImage, true},
    {"Set", "AllowReverseTransition", KeyKind::Boolean, 0, "", &TSaverSetting::AllowReverseTransition, true},
    {"Set", "ClearOldImage", KeyKind::Boolean, 0, "", &TSaverSetting::ClearOldImage, true},
    {"Set", "PlayMusic", KeyKind::Boolean, 1, "", &TSaverSetting::PlayMusic, true},
    {"Set", "RandomMusic", KeyKind::Boolean, 0, "", &TSaverSetting::RandomMusic, true},
    {"Set", "LoopMusic", KeyKind::Boolean, 1, "", &TSaverSetting::LoopMusic, true},
    {"Set", "ImageInterval", KeyKind::Integer, 3, "", &TSaverSetting::ImageInterval, true},
    {"Set", "BackgroundColor", KeyKind::Colour, 0, "", &TSaverSetting::BackgroundColor, true},
    {"Set", "EffectSpeed2", KeyKind::Integer, 3, "", &TSaverSetting::EffectSpeed2, true},
    {"Set", "PicturePath", KeyKind::Text, 0, "", &TSaverSetting::PicturePath, true},
    {"Set", "MusicPath", KeyKind::Text, 0, "", &TSaverSetting::MusicPath, true},
    {"Set", "Author", KeyKind::Text, 0, "", &TSaverSetting::Author, false},
    {"Set", "Website", KeyKind::Text, 0, "", &TSaverSetting::Website, false},
    {"Set", "ScrEmail", KeyKind::Text, 0, "", &TSaverSetting::ScrEmail, false},
    {"Caption", "Position", KeyKind::Position, 0, "", &TSaverSetting::Position, true},
    {"Caption", "ForceHide", KeyKind::Boolean, 0, "", &TSaverSetting::ForceHide, true},
    {"Caption", "X", KeyKind::Integer, 10, "", &TSaverSetting::X, true},
    {"Caption", "Y", KeyKind::Integer, 10, "", &TSaverSetting::Y, true},
    {"Caption", "FontName", KeyKind::Text, 0, "MS Sans Serif", &TSaverSetting::FontName, true},
    {"Caption", "FontSize", KeyKind::Integer, 9, "", &TSaverSetting::FontSize, true},
    {"Caption", "FontColor", KeyKind::Colour, 16777215, "", &TSaverSetting::FontColor, true},
    {"Caption", "FontBold", KeyKind::Boolean, 0, "", &TSaverSetting::FontBold, true},
    {"Caption", "FontItalic", KeyKind::Boolean, 0, "", &TSaverSetting::FontItalic, true},
    {"Caption", "FontUnderline", KeyKind::Boolean, 0, "", &TSaverSetting::FontUnderline, true},
    {"Caption", "FontStrikeout", KeyKind::Boolean, 0, "", &TSaverSetting::FontStrikeout, true},
    {"Set", "MouseMove", KeyKind::Boolean, 0, "", &TSaverSetting::MouseMove, true},
    {"Set", "MousePress", KeyKind::Boolean, 1, "", &TSaverSetting::MousePress, true},
    {"Set", "KeyboardPress", KeyKind::Boolean, 1, "", &TSaverSetting::KeyboardPress, true},
    {"Set", "ShowCursor", KeyKind::Boolean, 0, "", &TSaverSetting::ShowCursor, true},
    {"Set", "OnlyEscKeyExit", KeyKind::Boolean, 0, "", &TSaverSetting::OnlyEscKeyExit, true},
    {"Set", "FlashRandom", KeyKind::Boolean, 0, "", &TSaverSetting::FlashRandom, true},
    {"Set", "FlashMute", KeyKind::Boolean, 0, "", &TSaverSetting::FlashMute, true},
    {"Set", "FlashSize", KeyKind::Integer, 0, "", &TSaverSetting::FlashSize, true},
    {"Set", "FlashQuality", KeyKind::Integer, 1, "", &TSaverSetting::FlashQuality, true},
    {"Set", "FlashColor", KeyKind::Integer, 0, "", &TSaverSetting::FlashColor, true},
    {"Set", "FlashStopTime", KeyKind::Integer, 10, "", &TSaverSetting::FlashStopTime, true},
    {"Set", "FlashDownloadTime", KeyKind::Integer, 20, "", &TSaverSetting::FlashDownloadTime, true},
    {"Set", "FlashPreview", KeyKind::Boolean, 1, "", &TSaverSetting::FlashPreview, true},
    {"Set", "VideoRandom", KeyKind::Boolean, 0, "", &TSaverSetting::VideoRandom, true},
    {"Set", "VideoMute", KeyKind::Boolean, 0, "", &TSaverSetting::VideoMute, true},
    {"Set", "VideoSize", KeyKind::Integer, 0, "", &TSaverSetting::VideoSize, true},
    {"Set", "VideoDownloadTime", KeyKind::Integer, 20, "", &TSaverSetting::VideoDownloadTime, true},
    {"Set", "VideoShowStatus", KeyKind::Boolean, 1, "", &TSaverSetting::VideoShowStatus, true},
    {"Set", "VideoPreview", KeyKind::Boolean, 0, "", &TSaverSetting::VideoPreview, true},
    {"Set", "WebRandom", KeyKind::Boolean, 1, "", &TSaverSetting::WebRandom, true},
    {"Set", "WebImage", KeyKind::Boolean, 1, "", &TSaverSetting::WebImage, true},
    {"Set", "WebSound", KeyKind::Boolean, 1, "", &TSaverSetting::WebSound, true},
    {"Set", "WebVideo", KeyKind::Boolean, 1, "", &TSaverSetting::WebVideo, true},
    {"Set", "WebScript", KeyKind::Boolean, 1, "", &TSaverSetting::WebScript, true},
    {"Set", "WebActiveX", KeyKind::Boolean, 1, "", &TSaverSetting::WebActiveX, true},
    {"Set", "WebOffline", KeyKind::Boolean, 0, "", &TSaverSetting::WebOffline, true},
    {"Set", "WebHideScrollBar", KeyKind::Boolean, 1, "", &TSaverSetting::WebHideScrollBar, true},
    {"Set", "WebFlatBorder", KeyKind::Boolean, 1, "", &TSaverSetting::WebFlatBorder, true},
    {"Set", "WebStopPopup", KeyKind::Boolean, 1, "", &TSaverSetting::WebStopPopup, true},
    {"Set", "WebInterval", KeyKind::Integer, 10, "", &TSaverSetting::WebInterval, true},
    {"Set", "WebMaxInterval", KeyKind::Integer, 15, "", &TSaverSetting::WebMaxInterval, true},
    {"Set", "WebShowStatus", KeyKind::Boolean, 1, "", &TSaverSetting::WebShowStatus, true},
    {"Set", "ScrName", KeyKind::Text, 0, "Screensaver Setting", &TSaverSetting::ScrName, true},
    {"Set", "RandomPosition", KeyKind::Boolean, 0, "", &TSaverSetting::RandomPosition, true},
    {"Set", "BuildName", KeyKind::Text, 0, "", &TSaverSetting::BuildName, true},
    {"Set", "BuildAuthor", KeyKind::Text, 0, "", &TSaverSetting::BuildAuthor, true},
    {"Set", "BuildWebsite", KeyKind::Text, 0, "", &TSaverSetting::BuildWebsite, true},
    {"Set", "BuildEmail", KeyKind::Text, 0, "", &TSaverSetting::BuildEmail, true},
    {"Set", "nagText", KeyKind::Text, 0, "", &TSaverSetting::nagText, true},
    {"Set", "IconFile", KeyKind::Text, 0, "", &TSaverSetting::IconFile, true},
    {"Set", "ImageEncrypt", KeyKind::Boolean, 0, "", &TSaverSetting::ImageEncrypt, true},
    {"Set", "HideLumoraText", KeyKind::Boolean, 0, "", &TSaverSetting::HideLumoraText, true},
    {"Set", "Build_NotCreateIcons", KeyKind::Boolean, 0, "", &TSaverSetting::Build_NotCreateIcons, true},
    {"Set", "Build_DisableSetupPrompt", KeyKind::Boolean, 0, "", &TSaverSetting::Build_DisableSetupPrompt, true},
    {"Set", "Build_AddPassword", KeyKind::Boolean, 0, "", &TSaverSetting::Build_AddPassword, true},
    {"Set", "Build_AddNagWindow", KeyKind::Boolean, 0, "", &TSaverSetting::Build_AddNagWindow, true},
    {"Set", "NoUserSetting", KeyKind::Boolean, 0, "", &TSaverSetting::NoUserSetting, true},
    {"Set", "Back_Mode_UseColor", KeyKind::Boolean, 1, "", &TSaverSetting::Back_Mode_UseColor, true},
    {"Set", "Back_Image_UseTiled", KeyKind::Boolean, 1, "", &TSaverSetting::Back_Image_UseTiled, true},
    {"Set", "Back_Image_Filename", KeyKind::Text, 0, "", &TSaverSetting::Back_Image_Filename, true},
    {"Set", "Back_Image_Path", KeyKind::Text, 0, "" /* computed from BuilderFolder */, &TSaverSetting::Back_Image_Path, true},
    {"Set", "MediaPlayerMp3", KeyKind::Boolean, 0, "", &TSaverSetting::MediaPlayerMp3, true},
    {"Set", "TransparentMode", KeyKind::Boolean, 0, "", &TSaverSetting::TransparentMode, true},
    {"Set", "TransparentModeColor", KeyKind::Colour, 0, "", &TSaverSetting::TransparentModeColor, true},
    // Ours, not the builder's: the dialog leaves it as the file has it.
    {"Set", kMediaRelativeToSaverKey, KeyKind::Boolean, 0, "", &TSaverSetting::MediaRelativeToSaver, false},
    {"Set", "MonitorLayout", KeyKind::Integer, 0, "", &TSaverSetting::ShowMonitorLayout, false},
    {"Caption", "CaptionFromMetadata", KeyKind::Boolean, 0, "", &TSaverSetting::CaptionFromMetadata, false},
    {"Caption", "TextEffect", KeyKind::Integer, 0, "", &TSaverSetting::TextEffect, false},
    {"Caption", "DateFormat", KeyKind::Integer, 0, "", &TSaverSetting::DateFormat, false},
    {"Caption", "CaptionParts", KeyKind::Text, 0, "", &TSaverSetting::CaptionParts, false},
    {"Set", "RememberOrder", KeyKind::Integer, 1, "", &TSaverSetting::RememberOrder, false},
    {"Set", "Motion", KeyKind::Boolean, 0, "", &TSaverSetting::Motion, false},
    {"Set", "MotionZoom", KeyKind::Integer, 12, "", &TSaverSetting::MotionZoom, false},
    {"Set", "MotionFill", KeyKind::Boolean, 1, "", &TSaverSetting::MotionFill, false},
    {"Set", "PortraitMode", KeyKind::Integer, 0, "", &TSaverSetting::PortraitMode, false},
    {"Set", "ClipSeconds", KeyKind::Integer, 60, "", &TSaverSetting::ClipSeconds, false},
    {"Set", "ClipsInFolders", KeyKind::Boolean, 0, "", &TSaverSetting::ClipsInFolders, false},
    {"Set", "ExcludePictures", KeyKind::Text, 0, "", &TSaverSetting::ExcludePictures, false},
    {"Set", "PhotosOnly", KeyKind::Boolean, 0, "", &TSaverSetting::PhotosOnly, false},
    {"Set", "EachPhotoOnce", KeyKind::Boolean, 0, "", &TSaverSetting::EachPhotoOnce, false},
  };
  return keys;
}

// Rows are picked by name, so the table above can be reordered without changing the order of a
// save. The two orders do differ: ForceHide is written before Position, while the load reads
// Position first.
const std::vector<const SettingKey*>& SaveOrder() {
  static const std::vector<const SettingKey*> order = [] {
    static const char* const names[] = {
        "StetchImage", "RandomImage", "AllowReverseTransition", "ClearOldImage", "PlayMusic",
        "RandomMusic", "LoopMusic", "ImageInterval", "BackgroundColor", "EffectSpeed2",
        "PicturePath", "MusicPath",
        // Caption
        "ForceHide", "Position", "X", "Y", "FontName", "FontSize", "FontColor", "FontBold",
        "FontItalic", "FontUnderline", "FontStrikeout",
        // Set again
        "MouseMove", "MousePress", "KeyboardPress", "ShowCursor", "OnlyEscKeyExit", "FlashRandom",
        "FlashMute", "FlashSize", "FlashQuality", "FlashColor", "FlashStopTime",
        "FlashDownloadTime", "VideoRandom", "VideoMute", "VideoSize", "VideoDownloadTime",
        "VideoShowStatus", "VideoPreview", "FlashPreview", "WebRandom", "WebImage", "WebSound",
        "WebVideo", "WebScript", "WebActiveX", "WebOffline", "WebHideScrollBar", "WebFlatBorder",
        "WebStopPopup", "WebInterval", "WebMaxInterval", "WebShowStatus", "RandomPosition",
        "ScrName", "BuildName", "BuildAuthor", "BuildWebsite", "BuildEmail", "nagText",
        "IconFile", "ImageEncrypt", "HideLumoraText", "Build_NotCreateIcons",
        "Build_DisableSetupPrompt", "Build_AddPassword", "Build_AddNagWindow", "NoUserSetting",
        "Back_Mode_UseColor", "Back_Image_UseTiled", "Back_Image_Filename", "Back_Image_Path",
        "MediaPlayerMp3", "TransparentMode", "TransparentModeColor"};
    std::vector<const SettingKey*> v;
    // A name the table lacks makes FindSettingKey throw, so a misspelt entry shows at the first
    // call of SaveOrder.
    for (const char* n : names) v.push_back(FindSettingKey(n));
    return v;
  }();
  return order;
}

// The map's string_view keys point at the name literals of the rows, which last as long as the
// program.
const SettingKey* FindSettingKey(std::string_view name) {
  static const std::unordered_map<std::string_view, const SettingKey*> byName = [] {
    std::unordered_map<std::string_view, const SettingKey*> m;
    // If a name occurred twice, only its last row could be found.
    for (const SettingKey& k : SettingKeys()) m[k.Name] = &k;
    return m;
  }();
  // at throws std::out_of_range for an unknown name, so the result is never null.
  return byName.at(name);
}

TransitionSet DefaultTransitions() {
  TransitionSet t;
  // Bit 0 stays clear, as a new bitset starts empty and the loop begins at 1; 127 is the highest
  // index 128 bits have.
  for (int s = 1; s <= 127; ++s) t.set(s);
  // A true entry in section Transitions does not bring these four back, because LoadTransitions
  // only clears bits.
  for (int s = 119; s <= 122; ++s) t.reset(s);
  return t;
}

namespace {

// Each key of section Transitions is one entry of the builder's list; entry N stands for
// style N div 3, and a value that is not a true integer switches that style off.
void LoadTransitions(TransitionSet& t, const IniFile& data) {
  // Starting from the defaults makes the section a list of exceptions: when it has no keys, or
  // true values alone, the defaults stand.
  t = DefaultTransitions();
  for (const std::string& key : data.ReadSection("Transitions")) {
    if (data.ReadBool("Transitions", key, false)) continue;
    std::optional<int32_t> n = ParseInteger(key);
    if (!n) continue;
    // Three neighbouring entries share a style, and one of them switched off is enough to clear
    // it: entries 3, 4 and 5 all give style 1. Entries 0 to 2 give 0 and entry 384 gives 128, both
    // outside the range tested below, which also keeps negative numbers from the cast to size_t.
    const int32_t style = *n / 3;
    if (style >= 1 && style <= 127) t.reset(static_cast<size_t>(style));
  }
}

// The text a save writes for one key: "1" or "0" for a boolean, the string itself for a text, and
// decimal digits for the rest, so a FontColor of 16777215 becomes "16777215" and Position 5
// becomes "5".
std::string KeyValueText(const TSaverSetting& s, const SettingKey& k) {
  // The variant holds a member pointer, so visit calls the lambda with the type of the bound
  // member. s.*field is a const reference here; remove_cvref_t strips that, and without it the
  // comparisons with bool and std::string would fail.
  return std::visit(
      [&](auto field) -> std::string {
        using T = std::remove_cvref_t<decltype(s.*field)>;
        if constexpr (std::is_same_v<T, bool>) return s.*field ? "1" : "0";
        else if constexpr (std::is_same_v<T, std::string>) return s.*field;
        else return std::to_string(static_cast<int32_t>(s.*field));
      },
      k.Field);
}

}  // namespace

// A key the file lacks gets its default, not the value s held before. builderFolder has to end
// with a separator, since names are appended to it directly.
void LoadSettings(TSaverSetting& s, const IniFile& data, const std::string& builderFolder) {
  LoadTransitions(s.Transitions, data);
  for (const SettingKey& k : SettingKeys()) {
    // The branch follows the type of Field and not Kind: Integer and Colour rows both bind an
    // int32_t and share the last one. if constexpr compiles just the fitting branch for each type,
    // without which the assignments between strings and numbers would not build.
    std::visit(
        [&](auto field) {
          using T = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<T, bool>) {
            // RandomImage, with IntDefault 1, is true when its key is absent.
            s.*field = data.ReadBool(k.Section, k.Name, k.IntDefault != 0);
          } else if constexpr (std::is_same_v<T, std::string>) {
            s.*field = data.ReadString(k.Section, k.Name, k.TextDefault);
          } else if constexpr (std::is_same_v<T, uint8_t>) {
            // Position is the one uint8_t member in the table. The range is tested on the full
            // int32_t before the cast: 257 becomes 0 here, where a bare cast would give 1.
            int32_t p = data.ReadInteger(k.Section, k.Name, k.IntDefault);
            s.*field = static_cast<uint8_t>(p >= 1 && p <= 5 ? p : 0);
          } else {
            s.*field = data.ReadInteger(k.Section, k.Name, k.IntDefault);
          }
        },
        k.Field);
  }
  // A background picture named without a drive lives in the builder's folder.
  if (!s.Back_Image_Filename.empty() && s.Back_Image_Filename.find(':') == std::string::npos)
    s.Back_Image_Filename = builderFolder + s.Back_Image_Filename;
  // The loop has already set this member, but with the table's empty default, as the real one
  // depends on builderFolder. Reading the key again supplies it: with "D:\Lumora\" a missing key
  // gives "D:\Lumora\background\".
  s.Back_Image_Path = data.ReadString("Set", "Back_Image_Path", builderFolder + "background\\");
}

// Writes the members as they are now, so a load should come before the first save, or the struct's
// initial values replace those in the file.
bool SaveSettings(const TSaverSetting& s, IniFile& data, const std::vector<const SettingKey*>& alsoWrite) {
  std::vector<IniDocument::Write> writes;
  // An upper bound, as unchanged texts are left out below.
  writes.reserve(SaveOrder().size() + alsoWrite.size());
  // The extra keys follow the fixed ones, and the caller decides at each save which keys outside
  // SaveOrder, such as Motion or PortraitMode, go into the file.
  for (const std::vector<const SettingKey*>* keys : {&SaveOrder(), &alsoWrite})
    for (const SettingKey* k : *keys) {
      std::string text = KeyValueText(s, *k);
      // A text as it was read stays as the file holds it: a read gives at most 2047
      // characters (and drops a pair of quotes), so writing it back could cut it.
      if (k->Kind == KeyKind::Text && data.ReadValue(k->Section, k->Name) == text) continue;
      // Booleans and numbers get here even when the file holds the same value, so a key it lacked
      // appears after a save with the value in use.
      writes.push_back({k->Section, k->Name, std::move(text)});
    }
  return data.Write(writes);
}

}  // namespace lumora
