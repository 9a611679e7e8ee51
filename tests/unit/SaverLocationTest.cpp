/*
 * Checks how the path of a saver's executable is turned into the folder, data file and builder
 * folder that belong to it. Path splitting is tested first, on plain strings. The fixture then
 * puts an in-memory file system and registry behind the lookup, so a test lays out what can be
 * found and calls Locate with a path that need not exist.
 */
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"
#include "settings/SaverLocation.h"

namespace lumora {
namespace {

TEST(BaseNameOf, TakesTheNameUpToItsExtensionsFirstOccurrence) {
  EXPECT_EQ(BaseNameOf(FileNamePart("C:\\WINDOWS\\Funny Show.scr")), "Funny Show");
  // The extension is .scr and the name is cut where that text first occurs, at index 1; cutting at
  // the last dot would give a.scr.
  EXPECT_EQ(BaseNameOf("a.scr.scr"), "a");
  EXPECT_EQ(BaseNameOf("show"), "show");
  EXPECT_EQ(BaseNameOf("a.SCR.scr"), "a.SCR");  // compared with regard to case
  EXPECT_EQ(FileNamePart("C:show.scr"), "show.scr");
  EXPECT_EQ(FolderPart("/home/me/x.scr"), "/home/me/");
}

struct LocateFixture : ::testing::Test {
  test::MemoryFileSystem files;
  MemoryRegistry registry;
  SaverLocation Locate(const std::string& exe) { return LocateSaverData(exe, files, registry); }
};

TEST_F(LocateFixture, DataFileSitsBesideTheExecutable) {
  SaverLocation loc = Locate("C:\\WINDOWS\\Sunset Beach.scr");
  EXPECT_EQ(loc.ExeFolder, "C:\\WINDOWS\\");
  EXPECT_EQ(loc.DataFileBaseName, "Sunset Beach");
  EXPECT_EQ(loc.DataFilePath, "C:\\WINDOWS\\Sunset Beach.002");
  EXPECT_EQ(loc.TempImagePath, "C:\\WINDOWS\\tempimagefile");
  EXPECT_EQ(Locate("C:\\Saver\\show").DataFilePath, "C:\\Saver\\show.002");
}

TEST_F(LocateFixture, ShortNameIsRecoveredFromTheFirstMatchingDataFile) {
  // SUNSET~1 is looked up as a name starting with SUNSET and ending in .002. Beach and Cove both
  // fit and the first wins; the folder fits too, apart from case, but is no data file.
  files.AddFile("C:\\WINDOWS\\notes.txt");
  files.AddFile("C:\\WINDOWS\\Sunset Beach.002");
  files.AddFile("C:\\WINDOWS\\Sunset Cove.002");
  files.AddFolder("C:\\WINDOWS\\sunset folder.002");
  SaverLocation loc = Locate("C:\\WINDOWS\\SUNSET~1.SCR");
  EXPECT_EQ(loc.DataFileBaseName, "Sunset Beach");
  EXPECT_EQ(loc.DataFilePath, "C:\\WINDOWS\\Sunset Beach.002");
}

TEST_F(LocateFixture, ShortNameWithoutAMatchStaysShort) {
  files.AddFile("C:\\WINDOWS\\Other.002");
  EXPECT_EQ(Locate("C:\\WINDOWS\\SUNSET~1.SCR").DataFilePath, "C:\\WINDOWS\\SUNSET~1.002");
}

TEST_F(LocateFixture, BuilderFolderComesFromTheRegistry) {
  // A registry value of two or more characters gets a backslash even if it already ends in one,
  // while the single letter a counts as no folder. Without a usable value, an existing Pro folder
  // decides between the two built-in defaults.
  struct Case {
    std::optional<std::string> ownKey;  // default value of the key named after the saver
    std::optional<std::string> proKey;
    bool proFolderExists;
    std::string expected;
  } cases[] = {
      {"D:\\Tools\\Builder", "E:\\Pro", false, "D:\\Tools\\Builder\\"},
      {"D:\\Tools\\Builder\\", {}, false, "D:\\Tools\\Builder\\\\"},
      {{}, "E:\\Pro", false, "E:\\Pro\\"},
      {"", "E:\\Pro", false, kBuilderFolder},  // an empty own key is not passed over to the Pro key
      {"", {}, true, kBuilderProFolder},
      {{}, {}, false, kBuilderFolder},
      {"ab", {}, false, "ab\\"},
      {"a", {}, false, kBuilderFolder},
  };
  for (const Case& c : cases) {
    test::MemoryFileSystem fs;
    MemoryRegistry reg;
    if (c.ownKey) reg.SetDefaultString("\\Software\\Corvantis\\Sunset Beach", *c.ownKey);
    if (c.proKey) reg.SetDefaultString("\\Software\\Corvantis\\LumoraPro", *c.proKey);
    if (c.proFolderExists) fs.AddFolder(kBuilderProFolder);
    EXPECT_EQ(LocateSaverData("C:\\W\\Sunset Beach.scr", fs, reg).BuilderFolder, c.expected)
        << c.ownKey.value_or("<none>") << " / " << c.proKey.value_or("<none>");
  }
}

TEST_F(LocateFixture, KeyWithoutADefaultValueReadsAsEmpty) {
  // The key exists but holds no default value, so the search ends here and E:\Pro is not used.
  registry.SetDefaultString("\\Software\\Corvantis\\Sunset Beach", std::nullopt);
  registry.SetDefaultString("\\Software\\Corvantis\\LumoraPro", "E:\\Pro");
  EXPECT_EQ(Locate("C:\\W\\Sunset Beach.scr").BuilderFolder, kBuilderFolder);
}

TEST_F(LocateFixture, AGivenBuilderFolderStandsInForTheRegistry) {
  registry.SetDefaultString("\\Software\\Corvantis\\x", "D:\\Reg");
  EXPECT_EQ(LocateSaverData("/s/x.scr", files, registry, std::string("/opt/builder")).BuilderFolder,
            "/opt/builder/");
  // A given folder that already ends in a separator stays as it is, unlike a registry value.
  EXPECT_EQ(LocateSaverData("C:\\s\\x.scr", files, registry, std::string("D:\\B\\")).BuilderFolder,
            "D:\\B\\");
}

}  // namespace
}  // namespace lumora
