// What the settings dialog shows and what its OK stores, apart from any window: the view
// binds its controls to this state and calls these rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/SaverSetting.h"

namespace lumora {

// An integer field with arrows: values set from the program are clamped to the range; text
// that is not a number reads as the minimum.
struct SpinRange {
  int32_t Min, Max;
  int32_t Clamp(int64_t value) const { return static_cast<int32_t>(value < Min ? Min : value > Max ? Max : value); }
  // The number in the text as typed (no range test), or Min when it is none.
  int32_t Read(const std::string& text) const;
};
inline constexpr SpinRange kIntervalRange{1, 1000};
inline constexpr SpinRange kSpeedRange{1, 5};
inline constexpr SpinRange kMotionZoomRange{1, 40};
inline constexpr SpinRange kClipSecondsRange{1, 3600};
// The range of the field with arrows of this control id (FormLayout's).
const SpinRange& SpinRangeOf(int32_t id);

struct NamedColour {
  const char* Name;
  TColor Colour;
};
// The colour drop-down's entries; a last entry "Custom" opens the system colour chooser.
extern const std::array<NamedColour, 16> kNamedColours;
inline constexpr const char* kCustomColourEntry = "Custom";
// The entry of a colour among the 16, if it is one.
std::optional<size_t> NamedColourIndex(TColor colour);
// The drop-down entry that shows a colour: its named entry, or "Custom" (after the 16) with
// the colour itself.
inline constexpr size_t kCustomColourIndex = 16;
inline size_t ColourEntry(TColor colour) { return NamedColourIndex(colour).value_or(kCustomColourIndex); }

enum ConfigTab { kTabOptions = 0, kTabExit = 1, kTabReadme = 2, kTabMore = 3, kTabPhotos = 4 };
inline constexpr int kTabCount = 5;

// The drop-downs of "More Options", an entry for each value of the key in value order.
inline constexpr std::array<const char*, 3> kMonitorLayoutEntries = {"Each monitor its own show", "Main monitor only",
                                                                    "One show across all"};
inline constexpr std::array<const char*, 3> kRememberOrderEntries = {"Start afresh", "Go on with the shuffle",
                                                                    "Go on, in list order too"};
// The drop-downs of "Photos": how captions stand out, and how they give the date taken.
inline constexpr std::array<const char*, 4> kCaptionLookEntries = {"Plain", "Soft shadow", "Outline", "Band behind"};
inline constexpr std::array<const char*, 3> kPortraitEntries = {"Bars", "Over a blurred fill", "Two side by side"};
inline constexpr std::array<const char*, 4> kDateFormEntries = {"Date and time", "Full date", "Month and year", "Year"};
// What a caption from the photo says (CaptionParts), each entry's value beside it.
inline constexpr std::array<const char*, 5> kCaptionPartsEntries = {"Description or date", "Place and date",
                                                                     "Date and place", "Description and place",
                                                                     "All three"};
inline constexpr std::array<const char*, 5> kCaptionPartsValues = {"", "place,date", "date,place", "description,place",
                                                                    "description,place,date"};

struct ConfigDialogState {
  // The banner and the links.
  std::string Title, AuthorText, AuthorHint, WebsiteText, WebsiteHint;
  bool AuthorIsLink = false;
  int32_t AuthorTop = 48;
  bool PoweredByVisible = true;     // "- Powered by" and the vendor's link
  bool CaptionLabelVisible = true;  // the title in the drawn title bar
  std::string Readme;               // lines joined with CR LF
  std::array<bool, kTabCount> TabVisible{true, true, true, true, true};
  int ActiveTab = kTabOptions;      // -1: no page shown

  // "Options".
  bool Stretch = false;
  bool Randomize = false;
  TColor BackColour = 0;  // the drop-down's colour: one of the 16, or the file's own
  int32_t Interval = 3;
  int32_t Speed = 4;
  bool PlayMusicVisible = false, PlayMusic = false;
  bool CaptionVisible = false, ShowCaption = false;

  // "Exit Conditions".
  bool MouseMove = false, MousePress = false, Keyboard = false, ShowCursor = false, EscKey = false;
  bool EventBoxesEnabled = true;

  // "More Options": keys of our own, each shown as the show reads it.
  int32_t MonitorLayout = 0;  // the entry of kMonitorLayoutEntries
  bool CaptionFromMetadata = false;
  int32_t RememberOrder = 1;  // the entry of kRememberOrderEntries
  bool Motion = false;
  int32_t MotionZoom = 12;
  bool MotionFill = true;
  bool MotionBoxesEnabled = false;
  bool ClipsInFolders = false;
  int32_t ClipSeconds = 60;

  // "Photos".
  int32_t TextEffect = 0;  // the entry of kCaptionLookEntries
  int32_t DateFormat = 0;  // the entry of kDateFormEntries
  int32_t PortraitMode = 0;  // the entry of kPortraitEntries
  int32_t CaptionParts = 0;  // the entry of kCaptionPartsEntries; -1 another choice of the file's
  bool PhotosOnly = false;
  std::string ExcludePictures;
  bool EachPhotoOnce = false;
};

// FormShow: the state the dialog opens with. readme: the show's readme.txt, if any; without
// one the Readme tab says who made the show and how to remove it from saverFolder.
ConfigDialogState ShowConfig(const TSaverSetting& settings, const std::optional<std::string>& readme,
                             const std::string& saverFolder = {});
// The enabling rules of the three event boxes and of the motion controls.
void ApplyEnablingRule(ConfigDialogState& state);
// What OK stores, in the dialog's order; every mapped setting, shown or not. The keys of our
// own are stored only where their control differs from what the dialog opened with (opened):
// those keys are returned, for the save to write besides its own, so that a show that never
// had such a key keeps not having it.
std::vector<const SettingKey*> StoreConfig(const ConfigDialogState& opened, const ConfigDialogState& state,
                                           TSaverSetting& settings);
// A crafted data file must not be able to start a program through a link: only web and
// mail addresses are handed to the shell. A web address written without its scheme
// ("www.example.org/page") is opened as http; anything else is nothing to open.
std::optional<std::string> LinkToOpen(const std::string& target);

// The vendor line under the pages.
inline constexpr const char* kVendorLinkText = "www.lumora.example";
inline constexpr const char* kVendorLinkAddress = "http://www.lumora.example/";

}  // namespace lumora
