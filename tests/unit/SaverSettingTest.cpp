/*
 * Checks that a saver's settings record is read from its INI data file with the right defaults and
 * conversions, and that saving changes no more of that file than it must. The loading tests feed
 * in a text and look at the record that comes back. The saving tests load first, alter a field or
 * the file, save through the same IniFile and then inspect the raw bytes. Files live in memory,
 * where they can also be made read-only, unreadable or absent.
 */
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"
#include "settings/SaverSetting.h"

namespace lumora {
namespace {

constexpr const char* kData = "C:\\Savers\\Show.002";
// The trailing backslash matters: names are joined straight onto this folder, as in
// D:\Builder\background\.
constexpr const char* kBuilder = "D:\\Builder\\";

// Start fills the shared s through data, the pair that the saving tests pass to SaveSettings
// afterwards. Load and LoadFrom leave both alone and return a separate record. The member files
// must stay declared before data, which is constructed from it.
struct SettingsFixture : ::testing::Test {
  test::MemoryFileSystem files;
  IniFile data{files, kData};
  TSaverSetting s;

  // Loads the record from the data file holding text, as a saver starting up would.
  void Start(const std::string& text) {
    files.AddFile(kData, text);
    LoadSettings(s, data, kBuilder);
  }
  TSaverSetting Load(const std::string& text) {
    files.AddFile(kData, text);
    return LoadFrom();
  }
  // Uses a new IniFile, so the result reflects what the file holds now and nothing that data read
  // earlier.
  TSaverSetting LoadFrom() {
    IniFile fresh(files, kData);
    TSaverSetting loaded;
    LoadSettings(loaded, fresh, kBuilder);
    return loaded;
  }
};

TEST_F(SettingsFixture, MissingFileGivesEveryDefault) {
  IniFile missing(files, "C:\\nowhere\\x.002");
  LoadSettings(s, missing, kBuilder);
  EXPECT_FALSE(s.StetchImage);
  EXPECT_TRUE(s.RandomImage);
  EXPECT_TRUE(s.PlayMusic);
  EXPECT_TRUE(s.LoopMusic);
  EXPECT_EQ(s.ImageInterval, 3);
  EXPECT_EQ(s.EffectSpeed2, 3);
  EXPECT_EQ(s.Position, 0);
  EXPECT_EQ(s.X, 10);
  EXPECT_EQ(s.FontName, "MS Sans Serif");
  EXPECT_EQ(s.FontSize, 9);
  EXPECT_EQ(s.FontColor, 16777215);
  EXPECT_TRUE(s.MousePress);
  EXPECT_TRUE(s.KeyboardPress);
  EXPECT_EQ(s.FlashQuality, 1);
  EXPECT_EQ(s.WebMaxInterval, 15);
  EXPECT_EQ(s.ScrName, "Screensaver Setting");
  EXPECT_TRUE(s.Back_Mode_UseColor);
  EXPECT_EQ(s.Back_Image_Filename, "");
  EXPECT_EQ(s.Back_Image_Path, "D:\\Builder\\background\\");
  // Of 128 styles, five start switched off: 0 and 119 to 122.
  EXPECT_EQ(s.Transitions.count(), 123u);
  EXPECT_EQ(s.Transitions, DefaultTransitions());
  for (int style : {0, 119, 120, 121, 122}) EXPECT_FALSE(s.Transitions.test(style)) << style;
  for (int style : {1, 118, 123, 127}) EXPECT_TRUE(s.Transitions.test(style)) << style;
}

// The key divided by three, fraction dropped, is the style: 30, 31 and 32 all mean 10, and 381
// means 127. 384 gives 128 and -3 gives -1, both out of range, and 1 gives style 0, which is off
// by default. One false entry is enough, whatever the style's other keys say.
TEST_F(SettingsFixture, TransitionEntriesSwitchOffStyleNDivThree) {
  TSaverSetting s = Load(
      "[Transitions]\n"
      "30=0\n31=1\n32=0\n"  // style 10 off; a true value changes nothing
      "33=yes\n"            // not an integer: false, style 11 off
      "381=0\n"             // style 127
      "384=0\n-3=0\nabc=0\n1=0\n"  // style 128, -1, none, 0: nothing
      "$3C=0\n");           // hexadecimal key 60: style 20
  TransitionSet expected = DefaultTransitions();
  for (int style : {10, 11, 127, 20}) expected.reset(style);
  EXPECT_EQ(s.Transitions, expected);
}

TEST_F(SettingsFixture, EveryStyleCanBeSwitchedOff) {
  std::string text = "[Transitions]\n";
  // Keys 0 to 383 cover each of the 128 styles three times.
  for (int n = 0; n < 128 * 3; ++n) text += std::to_string(n) + "=0\n";
  EXPECT_TRUE(Load(text).Transitions.none());
}

TEST_F(SettingsFixture, ValuesAreReadByTheirType) {
  // Section names match in any case. Any nonzero number is true, blanks around a text are dropped,
  // and so are the quotes around Arial. An unreadable flag falls back to its default here, whereas
  // in [Transitions] it counts as false.
  TSaverSetting s = Load(
      "[set]\n"
      "ImageInterval=0x0A\nEffectSpeed2=$A\nBackgroundColor=-2147483640\n"
      "StetchImage=2\nRandomImage=0\nPlayMusic=yes\nMouseMove=1\n"
      "nagText=  Bye$$see you  \nFontColor=junk\n"
      "[CAPTION]\nPosition=5\nX=-20\nFontName=\"Arial\"\n");
  EXPECT_EQ(s.ImageInterval, 10);
  EXPECT_EQ(s.EffectSpeed2, 10);
  EXPECT_EQ(s.BackgroundColor, -2147483640);
  EXPECT_TRUE(s.StetchImage);
  EXPECT_FALSE(s.RandomImage);
  EXPECT_TRUE(s.PlayMusic);  // not a number: the default
  EXPECT_TRUE(s.MouseMove);
  EXPECT_EQ(s.nagText, "Bye$$see you");
  EXPECT_EQ(s.Position, 5);
  EXPECT_EQ(s.X, -20);
  EXPECT_EQ(s.FontName, "Arial");
}

TEST_F(SettingsFixture, PositionOutsideOneToFiveMeansNoCaption) {
  for (const char* p : {"7", "-1", "0", "256", "x"})
    EXPECT_EQ(Load(std::string("[Caption]\nPosition=") + p + "\n").Position, 0) << p;
  EXPECT_EQ(Load("[Caption]\nPosition=$4\n").Position, 4);
}

TEST_F(SettingsFixture, BackgroundFileWithoutADriveLivesInTheBuilderFolder) {
  // Only a drive letter marks a path as complete, so even a network path is joined to the builder
  // folder, giving three backslashes in a row. An empty name has to stay empty, or it would turn
  // into the folder itself.
  struct Case {
    const char* stored;
    const char* loaded;
  } cases[] = {
      {"sky.jpg", "D:\\Builder\\sky.jpg"},
      {"C:\\Pics\\sky.jpg", "C:\\Pics\\sky.jpg"},
      {"\\\\server\\pics\\sky.jpg", "D:\\Builder\\\\\\server\\pics\\sky.jpg"},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Load(std::string("[Set]\nBack_Image_Filename=") + c.stored + "\n").Back_Image_Filename, c.loaded);
}

TEST_F(SettingsFixture, SaveIntoAFileWithOnlyPicturesAddsSetAndCaption) {
  Start("[Pictures]\r\nC:\\a.jpg=1\r\n");
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& text = files.Content(kData);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("[Pictures]\r\nC:\\a.jpg=1\r\n\r\n[Set]\r\nStetchImage=0\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\r\n[Caption]\r\nForceHide=0\r\nPosition=0\r\nX=10\r\n"), std::string::npos);
  EXPECT_EQ(text.find("\nAuthor="), std::string::npos);  // read, never written
  EXPECT_EQ(text.find("[Transitions]"), std::string::npos);
  EXPECT_NE(text.find("Back_Image_Path=D:\\Builder\\background\\\r\n"), std::string::npos);
  // Every field reads back as it was saved.
  TSaverSetting again = LoadFrom();
  // Each table row holds a pointer to a member of one of several types; visit compares the field
  // in its own type.
  for (const SettingKey& k : SettingKeys())
    std::visit([&](auto field) { EXPECT_EQ(again.*field, s.*field) << k.Name; }, k.Field);
}

TEST_F(SettingsFixture, SaveChangesOnlyTheSavedKeys) {
  const std::string before =
      "; made by the builder\r\n"
      "[Set]\r\n"
      "Author=Ann\r\n"
      "StetchImage=0\r\n"
      "Custom=kept\r\n"
      "Back_Image_Filename=sky.jpg\r\n"
      "[captions]\r\n"
      "a.jpg=A caption\r\n"
      "[Transitions]\r\n"
      "30=0\r\n";
  Start(before);
  s.StetchImage = true;
  s.Position = 3;
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& text = files.Content(kData);
  // Loading completed sky.jpg with the builder folder, so the save writes the full path although
  // the test never touched that field. Unsaved keys keep their places between the saved ones.
  EXPECT_NE(text.find("Author=Ann\r\nStetchImage=1\r\nCustom=kept\r\n"
                      "Back_Image_Filename=D:\\Builder\\sky.jpg\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("[captions]\r\na.jpg=A caption\r\n[Transitions]\r\n30=0\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("; made by the builder\r\n", 0), 0u);
  // The fallback of -1 would show up if the key had not been written.
  EXPECT_EQ(IniFile(files, kData).ReadInteger("Caption", "Position", -1), 3);
}

// A read gives at most 2047 characters: a longer text the user did not change must not be
// cut by a save; one that changed is written.
TEST_F(SettingsFixture, SaveKeepsUntouchedLongTextsByteForByte) {
  const std::string nag(3000, 'n'), name = "\"" + std::string(2500, 'a') + "\"";
  Start("[Set]\r\nnagText=" + nag + "\r\nScrName=" + name + "\r\nBuildAuthor=Ann\r\n");
  // Proves that the record holds only the cut text; otherwise the save would have nothing to lose
  // and the test would show nothing.
  ASSERT_EQ(s.nagText.size(), IniDocument::kMaxValueLength);
  s.StetchImage = true;
  s.BuildAuthor = "Bob";
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& text = files.Content(kData);
  EXPECT_NE(text.find("\r\nnagText=" + nag + "\r\nScrName=" + name + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nBuildAuthor=Bob\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nStetchImage=1\r\n"), std::string::npos);
}

TEST_F(SettingsFixture, SaveWritesInItsOwnOrder) {
  Start("");
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& text = files.Content(kData);
  // The line break in front keeps RandomPosition= from being found instead.
  EXPECT_LT(text.find("ForceHide="), text.find("\nPosition="));
  EXPECT_LT(text.find("VideoPreview="), text.find("FlashPreview="));
  EXPECT_LT(text.find("FlashPreview="), text.find("WebRandom="));
  EXPECT_LT(text.find("RandomPosition="), text.find("ScrName="));
}

TEST_F(SettingsFixture, FailedSaveLeavesTheFileAsItWas) {
  Start("[Set]\nStetchImage=0\n");
  files.MakeReadOnly(kData);
  s.StetchImage = true;
  EXPECT_FALSE(SaveSettings(s, data));
  EXPECT_EQ(files.Content(kData), "[Set]\nStetchImage=0\n");
}

TEST_F(SettingsFixture, SaveKeepsWhatLiesBeyondTheReadLimit) {
  std::string big = "[Set]\r\nStetchImage=0\r\n[Pictures]\r\n";
  const std::string line = "C:\\" + std::string(1000, 'p') + ".jpg=1\r\n";
  // The loop stops with the first line that passes the limit, so [Tail] lies wholly beyond what a
  // read returns.
  big.reserve(IniFile::kMaxReadBytes + 2 * line.size());
  while (big.size() <= IniFile::kMaxReadBytes) big += line;
  big += "[Tail]\r\nlast=kept\r\n";
  Start(big);
  EXPECT_TRUE(data.WasTruncated());
  s.StetchImage = true;
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& after = files.Content(kData);
  // Everything from the pictures to the end stands as it stood, beyond 64 MB included.
  EXPECT_NE(after.find(std::string_view(big).substr(big.find("[Pictures]"))), std::string::npos);
  // [Set] and its line break take 7 bytes, so the key is still the first in its section.
  EXPECT_EQ(after.find("StetchImage=1\r\n"), 7u);
}

// Deleted while the dialog was open: saving makes the file anew, as the system's own INI
// writer would, holding the settings.
TEST_F(SettingsFixture, SaveAfterTheFileVanishedWritesTheSettings) {
  Start("[Set]\nStetchImage=0\n[Pictures]\nC:\\a.jpg=1\n");
  files.RemoveFile(kData);
  s.StetchImage = true;
  ASSERT_TRUE(SaveSettings(s, data));
  const std::string& text = files.Content(kData);
  EXPECT_NE(text.find("StetchImage=1"), std::string::npos);
  // The pictures went with the file; a save must not bring them back from what was read before.
  EXPECT_EQ(text.find("[Pictures]"), std::string::npos);
}

TEST_F(SettingsFixture, SaveOfAnUnreadableFileWritesNothing) {
  Start("[Pictures]\nC:\\a.jpg=1\n");
  files.MakeUnreadable(kData);
  EXPECT_FALSE(SaveSettings(s, data));
  // Writing only the settings here would lose the pictures, so no replacement may even be tried.
  EXPECT_EQ(files.replaceCalls, 0);
}

}  // namespace
}  // namespace lumora
