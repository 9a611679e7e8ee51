// The settings dialog's model: what it shows, the enabling rule, the links, what OK stores.
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"
#include "dialog/ConfigModel.h"

namespace lumora {
namespace {

// Baseline for most tests here, each of which changes only the fields it is about. The caption
// position and the music entry matter beyond their values, because they decide whether the dialog
// shows the caption and music boxes.
TSaverSetting Typical() {
  TSaverSetting s;
  s.ScrName = "Harbour Lights";
  s.Author = "Jo Maker";
  s.ImageInterval = 7;
  s.EffectSpeed2 = 3;
  s.BackgroundColor = 0x808000;  // Teal
  s.Position = 3;
  s.Music.Add("C:\\m\\a.mp3");
  s.PlayMusic = true;
  return s;
}

// Follows one round trip: ShowConfig turns settings into dialog state, the test edits that state,
// and StoreConfig writes it into a settings object. StoreConfig takes the state as opened, the
// state as edited and the target, in that order.
TEST(ConfigModel, ShowsTheSettingsAndOkStoresThemBack) {
  TSaverSetting s = Typical();
  s.StetchImage = true;
  s.MouseMove = true;
  s.KeyboardPress = true;
  ConfigDialogState state = ShowConfig(s, std::nullopt);
  EXPECT_EQ(state.Title, "Harbour Lights");
  EXPECT_EQ(state.ActiveTab, kTabOptions);
  EXPECT_TRUE(state.Stretch);
  EXPECT_EQ(state.Interval, 7);
  EXPECT_EQ(state.Speed, 3);
  EXPECT_EQ(state.BackColour, 0x808000u);
  EXPECT_TRUE(state.PlayMusicVisible && state.PlayMusic);
  EXPECT_TRUE(state.CaptionVisible && state.ShowCaption);
  // The event boxes are enabled because neither ShowCursor nor OnlyEscKeyExit is set.
  EXPECT_TRUE(state.EventBoxesEnabled);

  state.Stretch = false;
  state.Randomize = true;
  // Above the 1000 that kIntervalRange clamps to, so this also shows that StoreConfig applies no
  // limit of its own.
  state.Interval = 2000;  // typed and confirmed with Enter: stored as typed
  state.BackColour = 0x123456;  // a custom colour
  // The box has the opposite sense of the setting: unchecked is stored as ForceHide true.
  state.ShowCaption = false;
  state.EscKey = true;
  TSaverSetting stored = s;
  // The result lists the changed own keys, those that SaveSettings has to add to the file. All
  // edits above concern other settings, so it is empty even though the settings did change.
  EXPECT_TRUE(StoreConfig(ShowConfig(s, std::nullopt), state, stored).empty());
  EXPECT_FALSE(stored.StetchImage);
  EXPECT_TRUE(stored.RandomImage);
  EXPECT_EQ(stored.ImageInterval, 2000);
  EXPECT_EQ(stored.BackgroundColor, 0x123456u);
  EXPECT_TRUE(stored.ForceHide);
  EXPECT_TRUE(stored.OnlyEscKeyExit);
  // Choosing Escape only does not clear the event settings; their checks are stored as they stood.
  EXPECT_TRUE(stored.MouseMove);
  EXPECT_TRUE(stored.KeyboardPress);
}

// OK on an untouched dialog can still change settings. Without music, and with caption position 0,
// both boxes are hidden and unchecked, and StoreConfig writes that unchecked state: PlayMusic goes
// from true to false, ForceHide from false to true.
TEST(ConfigModel, HiddenBoxesStillStore) {
  TSaverSetting s = Typical();
  s.Music.Clear();
  s.Position = 0;
  s.ForceHide = false;
  ConfigDialogState state = ShowConfig(s, std::nullopt);
  EXPECT_FALSE(state.PlayMusicVisible);
  EXPECT_FALSE(state.CaptionVisible);
  // Passing one state as both opened and edited stands for pressing OK without touching anything.
  StoreConfig(state, state, s);
  EXPECT_FALSE(s.PlayMusic);  // the hidden box stays unchecked
  EXPECT_TRUE(s.ForceHide);
}

// The clamping happens in ShowConfig, so the state already holds valid numbers and OK writes them
// back: interval 0 becomes 1 and speed 9 becomes 5, even if the user changed nothing.
TEST(ConfigModel, OutOfRangeNumbersAreClampedAndTheAuthorsColourIsKept) {
  TSaverSetting s = Typical();
  s.ImageInterval = 0;
  s.EffectSpeed2 = 9;
  s.BackgroundColor = 0x202020;  // none of the 16
  ConfigDialogState state = ShowConfig(s, std::nullopt);
  EXPECT_EQ(state.Interval, 1);
  EXPECT_EQ(state.Speed, 5);
  EXPECT_EQ(state.BackColour, 0x202020u);
  // The list entry is derived from the colour, not stored beside it. A colour outside the list
  // selects the custom entry while BackColour keeps the exact value.
  EXPECT_EQ(ColourEntry(state.BackColour), kCustomColourIndex);
  EXPECT_EQ(ColourEntry(0x808000), 6u);  // Teal
  StoreConfig(state, state, s);
  EXPECT_EQ(s.ImageInterval, 1);
  EXPECT_EQ(s.EffectSpeed2, 5);
  EXPECT_EQ(s.BackgroundColor, 0x202020u);

  EXPECT_EQ(kIntervalRange.Read("250"), 250);
  EXPECT_EQ(kIntervalRange.Read("5000"), 5000);  // read as typed; clamping is the field's
  EXPECT_EQ(kIntervalRange.Clamp(5000), 1000);
  // Text that is no number, or no text, reads as 1 instead of failing.
  EXPECT_EQ(kSpeedRange.Read("fast"), 1);
  EXPECT_EQ(kSpeedRange.Read(""), 1);
}

TEST(ConfigModel, EnablingRuleKeepsTheCheckedStates) {
  TSaverSetting s = Typical();
  s.MouseMove = s.MousePress = true;
  // Either switch alone is enough to disable the event boxes, and so are both together.
  for (auto [cursor, esc] : {std::pair{true, false}, {false, true}, {true, true}}) {
    s.ShowCursor = cursor;
    s.OnlyEscKeyExit = esc;
    ConfigDialogState state = ShowConfig(s, std::nullopt);
    EXPECT_FALSE(state.EventBoxesEnabled);
    EXPECT_TRUE(state.MouseMove && state.MousePress);
    state.ShowCursor = state.EscKey = false;
    // EventBoxesEnabled is a stored flag, not worked out on reading. Code that changes ShowCursor
    // or EscKey must call this afterwards, or the boxes keep their old enabled state.
    ApplyEnablingRule(state);
    EXPECT_TRUE(state.EventBoxesEnabled);
    // A new object instead of s, which already has both flags set and would pass the check even if
    // nothing were stored.
    TSaverSetting stored;
    StoreConfig(state, state, stored);
    EXPECT_TRUE(stored.MouseMove && stored.MousePress);
  }
}

// The web line shows the website without its scheme, in whatever case that is written, while the
// hint keeps the full text. With no website the mail address takes the line over; the author's
// name becomes the mail link only when both are given.
TEST(ConfigModel, WebAndMailLines) {
  struct Case {
    const char* website;
    const char* email;
    const char* webText;
    const char* webHint;
    bool authorLink;
    const char* authorHint;
    // 48 when the web line has text, 63 when both addresses are empty and that line is blank.
    int authorTop;
  };
  const Case cases[] = {
      {"HTTP://Example.org/x", "", "Example.org/x", "HTTP://Example.org/x", false, "", 48},
      {"www.example.org", "", "www.example.org", "www.example.org", false, "", 48},
      {"", "jo@example.org", "jo@example.org", "mailto:jo@example.org", false, "", 48},
      {"http://example.org", "jo@example.org", "example.org", "http://example.org", true, "mailto:jo@example.org", 48},
      {"", "", "", "", false, "", 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.website) + " / " + c.email);
    TSaverSetting s = Typical();
    s.Website = c.website;
    s.ScrEmail = c.email;
    ConfigDialogState state = ShowConfig(s, std::nullopt);
    EXPECT_EQ(state.WebsiteText, c.webText);
    EXPECT_EQ(state.WebsiteHint, c.webHint);
    EXPECT_EQ(state.AuthorIsLink, c.authorLink);
    EXPECT_EQ(state.AuthorHint, c.authorHint);
    EXPECT_EQ(state.AuthorTop, c.authorTop);
  }
  TSaverSetting s = Typical();
  s.Website = "http://" + std::string(150, 'w');
  EXPECT_EQ(ShowConfig(s, std::nullopt).WebsiteText, std::string(100, 'w'));
}

TEST(ConfigModel, OnlyWebAndMailAddressesAreOpened) {
  const std::pair<const char*, const char*> opened[] = {
      {"http://example.org", "http://example.org"},
      {"HTTPS://example.org/a?b", "HTTPS://example.org/a?b"},
      {"mailto:jo@example.org", "mailto:jo@example.org"},
      {"www.example.org", "http://www.example.org"},
      {"my-site.example.org/photos?x=1", "http://my-site.example.org/photos?x=1"},
  };
  for (const auto& [target, link] : opened) EXPECT_EQ(LinkToOpen(target), std::optional<std::string>(link)) << target;
  // Refused here: file paths, other schemes, a single word without a dot, line breaks,
  // backslashes, spaces, host names with an empty part between or beside dots, and a bare name
  // containing "@".
  for (const char* no : {"C:\\Windows\\System32\\calc.exe", "file:///C:/x.exe", "calc", "javascript:alert(1)", "",
                         "http://example.org\r\ncalc", "\\\\server\\share\\x.exe", "www.example.org\\x.exe",
                         ".example.org", "example..org", "example.org.", "cmd /c x.bat", "user@example.org",
                         "example.org:80@evil"})
    EXPECT_EQ(LinkToOpen(no), std::nullopt) << no;
}

// A show without a readme (a made one) says on its Readme tab who made it and how it goes.
TEST(ConfigModel, AShowWithoutAReadmeSaysWhoMadeItAndHowToRemoveIt) {
  TSaverSetting s = Typical();
  s.ScrName = "Holiday 2026";
  s.Author = "Ana";
  // The third argument is the show's folder, which the generated text quotes as the thing to
  // delete.
  const std::string text = ShowConfig(s, std::nullopt, "C:\\Shows\\Holiday\\").Readme;
  for (const char* part : {"Holiday 2026 was made by Ana.", "Settings, Apps", "delete its folder:\r\nC:\\Shows\\Holiday\\"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  // A readme that exists is shown alone, with nothing generated added to it.
  EXPECT_EQ(ShowConfig(s, std::string("Our own words")).Readme, "Our own words");
}

// NoUserSetting hides the settings tabs and leaves the Readme tab only if there is a readme. With
// none, no tab remains and ActiveTab is -1, so code that uses it as an index must check first.
TEST(ConfigModel, NoUserSettingAndHiddenVendorText) {
  TSaverSetting s = Typical();
  s.NoUserSetting = true;
  ConfigDialogState withReadme = ShowConfig(s, std::string("Line one\nLine two\r\nLine three"));
  EXPECT_EQ(withReadme.TabVisible, (std::array<bool, kTabCount>{false, false, true, false, false}));
  EXPECT_EQ(withReadme.ActiveTab, kTabReadme);
  // A lone line feed becomes a carriage return and line feed; a pair that is already there is not
  // doubled.
  EXPECT_EQ(withReadme.Readme, "Line one\r\nLine two\r\nLine three");
  ConfigDialogState without = ShowConfig(s, std::nullopt);
  EXPECT_EQ(without.TabVisible, (std::array<bool, kTabCount>{false, false, false, false, false}));
  EXPECT_EQ(without.ActiveTab, -1);

  s.NoUserSetting = false;
  EXPECT_TRUE(ShowConfig(s, std::nullopt).PoweredByVisible);
  s.HideLumoraText = true;
  ConfigDialogState hidden = ShowConfig(s, std::nullopt);
  EXPECT_FALSE(hidden.PoweredByVisible);
  EXPECT_FALSE(hidden.CaptionLabelVisible);
  // Hiding the vendor text leaves the tabs alone. All five show even without a readme, unlike
  // under NoUserSetting.
  EXPECT_EQ(hidden.TabVisible, (std::array<bool, kTabCount>{true, true, true, true, true}));
}

// The tab of our own keys: each control shows the key as the show reads it (its default when
// the file lacks it) and OK adds the key only when its control was changed.
TEST(ConfigModel, OwnKeysAreWrittenOnlyWhenTheirControlChanged) {
  constexpr const char* kData = "C:\\Savers\\Show.002";
  // Holds none of the own keys, so one found after saving was put there by the save.
  const std::string file = "[Set]\r\nImageInterval=7\r\n[Caption]\r\nPosition=3\r\n";
  struct Case {
    // Null in the rows where the save must add no own key.
    const char* key;
    const char* section;
    void (*change)(ConfigDialogState&);
    const char* written;
  };
  const Case cases[] = {
      {"MonitorLayout", "Set", [](ConfigDialogState& d) { d.MonitorLayout = 2; }, "2"},
      {"CaptionFromMetadata", "Caption", [](ConfigDialogState& d) { d.CaptionFromMetadata = true; }, "1"},
      {"RememberOrder", "Set", [](ConfigDialogState& d) { d.RememberOrder = 0; }, "0"},
      {"Motion", "Set", [](ConfigDialogState& d) { d.Motion = true; }, "1"},
      {"MotionZoom", "Set", [](ConfigDialogState& d) { d.MotionZoom = 30; }, "30"},
      {"MotionFill", "Set", [](ConfigDialogState& d) { d.MotionFill = false; }, "0"},
      {"TextEffect", "Caption", [](ConfigDialogState& d) { d.TextEffect = 3; }, "3"},
      {"DateFormat", "Caption", [](ConfigDialogState& d) { d.DateFormat = 2; }, "2"},
      {"PortraitMode", "Set", [](ConfigDialogState& d) { d.PortraitMode = 2; }, "2"},
      {"CaptionParts", "Caption", [](ConfigDialogState& d) { d.CaptionParts = 1; }, "place,date"},
      {"PhotosOnly", "Set", [](ConfigDialogState& d) { d.PhotosOnly = true; }, "1"},
      {"ExcludePictures", "Set", [](ConfigDialogState& d) { d.ExcludePictures = "*.png;WA*"; }, "*.png;WA*"},
      {"EachPhotoOnce", "Set", [](ConfigDialogState& d) { d.EachPhotoOnce = true; }, "1"},
      {"ClipsInFolders", "Set", [](ConfigDialogState& d) { d.ClipsInFolders = true; }, "1"},
      {"ClipSeconds", "Set", [](ConfigDialogState& d) { d.ClipSeconds = 15; }, "15"},
      {nullptr, nullptr, [](ConfigDialogState&) {}, nullptr},  // nothing changed
      // Changed and changed back: as it was.
      {nullptr, nullptr, [](ConfigDialogState& d) { d.Motion = true; d.Motion = false; }, nullptr},
  };
  // Each case looks up all of these, which also catches a save that adds a key nobody changed. A
  // new own key belongs here, in the cases above and, if it lives in Caption, in the section
  // choice below.
  const char* const own[] = {"MonitorLayout", "CaptionFromMetadata", "RememberOrder", "Motion", "MotionZoom",
                             "MotionFill", "TextEffect", "DateFormat", "PortraitMode", "CaptionParts",
                             "PhotosOnly", "ExcludePictures", "EachPhotoOnce", "ClipsInFolders", "ClipSeconds"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? c.key : "none");
    // New for each case, so a key written by one case cannot turn up in the next.
    test::MemoryFileSystem files;
    files.AddFile(kData, file);
    IniFile data(files, kData);
    TSaverSetting s;
    LoadSettings(s, data, "D:\\Builder\\");
    const ConfigDialogState opened = ShowConfig(s, std::nullopt);
    // These are the defaults for missing keys. Each row above has to pick a value that differs
    // from its default, such as zoom 30 against 12 or 15 seconds against 60, since an equal value
    // counts as unchanged and is not written.
    EXPECT_EQ(opened.MonitorLayout, 0);
    EXPECT_FALSE(opened.CaptionFromMetadata);
    EXPECT_EQ(opened.RememberOrder, 1);
    EXPECT_FALSE(opened.Motion);
    EXPECT_FALSE(opened.MotionBoxesEnabled);
    EXPECT_EQ(opened.MotionZoom, 12);
    EXPECT_TRUE(opened.MotionFill);
    EXPECT_FALSE(opened.ClipsInFolders);
    EXPECT_EQ(opened.ClipSeconds, 60);
    EXPECT_EQ(opened.TextEffect, 0);
    EXPECT_EQ(opened.DateFormat, 0);
    EXPECT_EQ(opened.PortraitMode, 0);
    ConfigDialogState state = opened;
    c.change(state);
    // StoreConfig runs first, as an argument: it updates s and names the changed keys before
    // SaveSettings starts to write.
    ASSERT_TRUE(SaveSettings(s, data, StoreConfig(opened, state, s)));
    IniFile saved(files, kData);
    for (const char* key : own) {
      const std::string k = key;
      const char* section =
          k == "CaptionFromMetadata" || k == "TextEffect" || k == "DateFormat" || k == "CaptionParts" ? "Caption" : "Set";
      // One side is made a std::string because comparing two char pointers would compare
      // addresses, not text.
      if (c.key && std::string(key) == c.key)
        EXPECT_EQ(saved.ReadValue(section, key), std::optional<std::string>(c.written));
      else
        EXPECT_EQ(saved.ReadValue(section, key), std::nullopt) << key;
    }
    // The key that was in the file before still has its value after the save.
    EXPECT_EQ(saved.ReadInteger("Set", "ImageInterval", 0), 7);
  }
}

TEST(ConfigModel, OwnKeysShowTheValueTheShowUses) {
  TSaverSetting s = Typical();
  s.ShowMonitorLayout = 7;  // read as 0
  s.RememberOrder = -3;     // read as 1
  s.MotionZoom = 99;        // read as 40
  s.Motion = true;
  ConfigDialogState opened = ShowConfig(s, std::nullopt);
  EXPECT_EQ(opened.MonitorLayout, 0);
  EXPECT_EQ(opened.RememberOrder, 1);
  EXPECT_EQ(opened.MotionZoom, 40);
  EXPECT_TRUE(opened.MotionBoxesEnabled);
  // Left alone, the file's own values stay.
  TSaverSetting stored = s;
  // Own keys differ here from the interval and speed, which OK overwrites with their clamped
  // values. An own key is compared with the opened state and, if equal, is left alone, so 99 stays
  // although the dialog shows 40.
  EXPECT_TRUE(StoreConfig(opened, opened, stored).empty());
  EXPECT_EQ(stored.ShowMonitorLayout, 7);
  EXPECT_EQ(stored.MotionZoom, 99);
  ConfigDialogState state = opened;
  state.Motion = false;
  ApplyEnablingRule(state);
  EXPECT_FALSE(state.MotionBoxesEnabled);
  // One entry, for Motion: the out-of-range layout, order and zoom are not swept along with it.
  ASSERT_EQ(StoreConfig(opened, state, stored).size(), 1u);
  EXPECT_FALSE(stored.Motion);
  // What a caption says: the file's words in any case and spacing; a choice the list lacks is
  // none of its entries and stays as the file has it until another is chosen.
  for (const auto& [parts, entry] : std::vector<std::pair<const char*, int>>{
           {"", 0}, {"Place, Date", 1}, {" date place", 2}, {"place", -1}, {"weather", -1}}) {
    // Order counts: place before date is entry 1, date before place is entry 2. A comma or just a
    // space may separate the words.
    s.CaptionParts = parts;
    EXPECT_EQ(ShowConfig(s, std::nullopt).CaptionParts, entry) << parts;
  }
  // Relies on the loop's last row: s still holds "weather", so the opened state has -1.
  opened = ShowConfig(s, std::nullopt);
  stored = s;
  EXPECT_TRUE(StoreConfig(opened, opened, stored).empty());
  EXPECT_EQ(stored.CaptionParts, "weather");
  state = opened;
  // Choosing a real entry differs from the opened -1, so the unknown word is now replaced.
  state.CaptionParts = 4;
  ASSERT_EQ(StoreConfig(opened, state, stored).size(), 1u);
  EXPECT_EQ(stored.CaptionParts, "description,place,date");
}

}  // namespace
}  // namespace lumora
