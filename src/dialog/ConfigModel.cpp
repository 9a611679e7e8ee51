// The settings dialog's rules.
#include "dialog/ConfigModel.h"

#include <cctype>
#include <cstdlib>

#include "dialog/FormLayout.h"
#include "settings/Text.h"

namespace lumora {

// Holds the rules of the settings dialog apart from its window: what the controls show for given
// settings, and what goes back into the settings. ShowConfig builds a ConfigDialogState, bringing
// values out of range to ones the controls can show. StoreConfig takes that opening state along
// with the edited one, so it can tell the user's changes from such corrections. ApplyEnablingRule
// has to run again whenever one of the boxes it depends on changes.
const SpinRange& SpinRangeOf(int32_t id) {
  switch (id) {
    case kIdInterval: return kIntervalRange;
    case kIdSpeed: return kSpeedRange;
    case kIdClipSeconds: return kClipSecondsRange;
    default: return kMotionZoomRange;
  }
}

// The values have blue in the high byte and red in the low one: Red is 0x0000FF and Blue is
// 0xFF0000.
const std::array<NamedColour, 16> kNamedColours = {{
    {"Black", 0x000000}, {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},  {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},   {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
}};

std::optional<size_t> NamedColourIndex(TColor colour) {
  for (size_t i = 0; i < kNamedColours.size(); ++i)
    if (kNamedColours[i].Colour == colour) return i;
  return std::nullopt;
}

int32_t SpinRange::Read(const std::string& text) const {
  std::optional<int32_t> value = ParseInteger(text);
  // Text that is not a number reads as the minimum; a number outside the range is returned as it
  // is, not clamped here.
  return value ? *value : Min;
}

namespace {

// The entry a file's CaptionParts reads as (words in any case, by commas or spaces); -1 for a
// choice the list does not have.
int32_t CaptionPartsEntry(const std::string& parts) {
  std::string words;
  for (char c : parts) {
    if (c == ' ' || c == ',') {
      // A run of separators becomes one comma and leading ones vanish, so "One, Two ," becomes
      // "one,two," and loses its last comma below. The order of the words is kept and must match
      // that of the list entry.
      if (!words.empty() && words.back() != ',') words += ',';
    } else {
      // The cast is needed because tolower is undefined for negative values, which a plain char
      // above 127 may have.
      words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!words.empty() && words.back() == ',') words.pop_back();
  for (size_t i = 0; i < kCaptionPartsValues.size(); ++i)
    if (words == kCaptionPartsValues[i]) return static_cast<int32_t>(i);
  return -1;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// The memo shows the file's lines; an edit control wants them joined with CR LF.
std::string MemoText(const std::string& file) {
  std::string text;
  text.reserve(file.size());
  for (size_t i = 0; i < file.size(); ++i) {
    char c = file[i];
    if (c == '\r') {
      text += "\r\n";
      // Skips the second half of a CR LF pair, which would otherwise give an extra empty line. A
      // lone CR or a lone LF also becomes one pair.
      if (i + 1 < file.size() && file[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void ApplyEnablingRule(ConfigDialogState& state) {
  // The boxes for single events can be changed only while neither the cursor nor the Esc-only
  // choice is on; their values are kept, not cleared.
  state.EventBoxesEnabled = !state.ShowCursor && !state.EscKey;
  state.MotionBoxesEnabled = state.Motion;
}

ConfigDialogState ShowConfig(const TSaverSetting& s, const std::optional<std::string>& readme,
                             const std::string& saverFolder) {
  ConfigDialogState state;
  state.ActiveTab = kTabOptions;
  state.AuthorText = s.Author;
  state.WebsiteText = s.Website;
  state.Title = s.ScrName;
  if (readme) state.Readme = MemoText(*readme);

  state.Stretch = s.StetchImage;
  state.Randomize = s.RandomImage;
  // A colour that is none of the 16 is the author's own: shown as "Custom", stored as it was.
  state.BackColour = s.BackgroundColor;
  // StoreConfig writes the interval and speed back in any case, so a value clamped here is also
  // stored clamped.
  state.Interval = kIntervalRange.Clamp(s.ImageInterval);
  state.Speed = kSpeedRange.Clamp(s.EffectSpeed2);

  state.PlayMusicVisible = !s.Music.Empty();
  state.CaptionVisible = s.Position != 0;
  if (state.CaptionVisible) state.ShowCaption = !s.ForceHide;
  if (state.PlayMusicVisible) state.PlayMusic = s.PlayMusic;

  // Values the show reads as another are shown as that one.
  state.MonitorLayout = s.ShowMonitorLayout >= 0 && s.ShowMonitorLayout <= 2 ? s.ShowMonitorLayout : 0;
  state.CaptionFromMetadata = s.CaptionFromMetadata;
  // Falls back to 1, unlike the monitor layout, text effect, date format and portrait mode, which
  // fall back to 0.
  state.RememberOrder = s.RememberOrder >= 0 && s.RememberOrder <= 2 ? s.RememberOrder : 1;
  state.Motion = s.Motion;
  state.MotionZoom = kMotionZoomRange.Clamp(s.MotionZoom);
  state.MotionFill = s.MotionFill;
  state.ClipsInFolders = s.ClipsInFolders;
  state.ClipSeconds = kClipSecondsRange.Clamp(s.ClipSeconds);
  state.TextEffect = s.TextEffect >= 0 && s.TextEffect <= 3 ? s.TextEffect : 0;
  state.DateFormat = s.DateFormat >= 0 && s.DateFormat <= 3 ? s.DateFormat : 0;
  state.PortraitMode = s.PortraitMode >= 0 && s.PortraitMode <= 2 ? s.PortraitMode : 0;
  // May be -1 for a combination the list lacks; StoreConfig then leaves the stored text alone.
  state.CaptionParts = CaptionPartsEntry(s.CaptionParts);
  state.PhotosOnly = s.PhotosOnly;
  state.ExcludePictures = s.ExcludePictures;
  state.EachPhotoOnce = s.EachPhotoOnce;

  state.MouseMove = s.MouseMove;
  state.MousePress = s.MousePress;
  state.Keyboard = s.KeyboardPress;
  state.ShowCursor = s.ShowCursor;
  state.EscKey = s.OnlyEscKeyExit;
  // Needs the cursor, Esc and motion values, so it comes after they have been filled in.
  ApplyEnablingRule(state);

  state.PoweredByVisible = !s.HideLumoraText;
  if (s.NoUserSetting) {
    // Must come before the substitute text below is put into Readme: the tab is offered here only
    // for a readme the show brought itself. Without one no tab is left and ActiveTab is -1.
    state.TabVisible = {false, false, !state.Readme.empty(), false, false};
    state.ActiveTab = state.TabVisible[kTabReadme] ? kTabReadme : -1;
  }
  state.CaptionLabelVisible = !s.HideLumoraText;
  if (state.Readme.empty()) {
    // A show without a readme of its own: who made it, and how it goes again.
    std::string text = (s.ScrName.empty() ? std::string("This screensaver") : s.ScrName);
    text += s.Author.empty() ? std::string(" has no readme.") : " was made by " + s.Author + ".";
    text += "\r\n\r\nTo stop using it, choose another screen saver in the system's screen saver settings. To remove "
            "it, uninstall it in Settings, Apps, if a setup program installed it; otherwise delete its folder";
    text += saverFolder.empty() ? std::string(".") : ":\r\n" + saverFolder;
    state.Readme = text;
  }

  // Taken before the prefix is cut, so the hint keeps the full address.
  state.WebsiteHint = state.WebsiteText;
  // Drops the 7 characters of the prefix and shows at most 100 of the rest; an https address keeps
  // its prefix.
  if (StartsWithNoCase(state.WebsiteText, "http://")) state.WebsiteText = state.WebsiteText.substr(7, 100);
  // With both a mail address and a website, the author label carries the mail link. With a mail
  // address alone, the website label shows it instead, and with neither the author label is moved.
  if (!s.ScrEmail.empty() && !s.Website.empty()) {
    state.AuthorIsLink = true;
    state.AuthorHint = "mailto:" + s.ScrEmail;
  } else if (!s.ScrEmail.empty()) {
    state.WebsiteHint = "mailto:" + s.ScrEmail;
    state.WebsiteText = s.ScrEmail;
  } else if (s.Website.empty()) {
    state.AuthorTop = 63;
  }
  return state;
}

std::vector<const SettingKey*> StoreConfig(const ConfigDialogState& opened, const ConfigDialogState& state,
                                           TSaverSetting& s) {
  // This first group is written whether it changed or not, and is not reported in the result.
  s.MouseMove = state.MouseMove;
  s.MousePress = state.MousePress;
  s.KeyboardPress = state.Keyboard;
  s.ShowCursor = state.ShowCursor;
  s.OnlyEscKeyExit = state.EscKey;
  s.BackgroundColor = state.BackColour;
  s.ImageInterval = state.Interval;
  s.StetchImage = state.Stretch;
  s.RandomImage = state.Randomize;
  s.EffectSpeed2 = state.Speed;
  s.PlayMusic = state.PlayMusic;
  s.ForceHide = !state.ShowCaption;

  std::vector<const SettingKey*> changed;
  auto own = [&](const char* key, auto value, auto opening, auto& field) {
    // Compared with the opening state and not with the settings, so a corrected value the user did
    // not touch is left alone. A stored MonitorLayout of 7 is shown as 0; if it is still 0 on
    // closing, the 7 stays and no key is reported.
    if (value == opening) return;
    field = value;
    changed.push_back(FindSettingKey(key));
  };
  own("MonitorLayout", state.MonitorLayout, opened.MonitorLayout, s.ShowMonitorLayout);
  own("CaptionFromMetadata", state.CaptionFromMetadata, opened.CaptionFromMetadata, s.CaptionFromMetadata);
  own("RememberOrder", state.RememberOrder, opened.RememberOrder, s.RememberOrder);
  own("Motion", state.Motion, opened.Motion, s.Motion);
  own("MotionZoom", state.MotionZoom, opened.MotionZoom, s.MotionZoom);
  own("MotionFill", state.MotionFill, opened.MotionFill, s.MotionFill);
  own("ClipsInFolders", state.ClipsInFolders, opened.ClipsInFolders, s.ClipsInFolders);
  own("ClipSeconds", state.ClipSeconds, opened.ClipSeconds, s.ClipSeconds);
  own("TextEffect", state.TextEffect, opened.TextEffect, s.TextEffect);
  own("DateFormat", state.DateFormat, opened.DateFormat, s.DateFormat);
  own("PortraitMode", state.PortraitMode, opened.PortraitMode, s.PortraitMode);
  // Handled apart from the others because the state holds a list index while the setting holds its
  // text. An index outside the list, such as -1, has no text to store.
  if (state.CaptionParts != opened.CaptionParts && state.CaptionParts >= 0 &&
      state.CaptionParts < int32_t(kCaptionPartsValues.size())) {
    s.CaptionParts = kCaptionPartsValues[state.CaptionParts];
    changed.push_back(FindSettingKey("CaptionParts"));
  }
  own("PhotosOnly", state.PhotosOnly, opened.PhotosOnly, s.PhotosOnly);
  own("ExcludePictures", state.ExcludePictures, opened.ExcludePictures, s.ExcludePictures);
  own("EachPhotoOnce", state.EachPhotoOnce, opened.EachPhotoOnce, s.EachPhotoOnce);
  return changed;
}

std::optional<std::string> LinkToOpen(const std::string& target) {
  // Checked over the whole target before the prefixes, so a web or mail address containing a space
  // or a backslash is refused too.
  for (char c : target)
    if (static_cast<unsigned char>(c) <= 0x20 || c == '\\') return std::nullopt;  // no controls, paths or spaces
  if (StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") || StartsWithNoCase(target, "mailto:"))
    return target;
  // A host name of letters, digits, hyphens and at least one inner dot, then a path: what
  // only a browser takes once "http://" is put before it.
  const std::string_view host = std::string_view(target).substr(0, target.find_first_of("/?#"));
  bool dot = false;
  for (size_t i = 0; i < host.size(); ++i) {
    const char c = host[i];
    if (c == '.') {
      // Refuses a dot that comes first, last or right after another: ".a", "a." and "a..b" all
      // fail, while "a.b" passes.
      if (i == 0 || i + 1 == host.size() || host[i - 1] == '.') return std::nullopt;
      dot = true;
    } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') {
      // A colon ends up here as well, so a target with some other scheme, or a host with a port,
      // is refused unless it began with one of the three prefixes above.
      return std::nullopt;
    }
  }
  // A single word such as "setup" is not taken for a host.
  if (!dot) return std::nullopt;
  return "http://" + target;
}

}  // namespace lumora
