/*
 * Checks how the entries of a settings section become a media list. Each fixture test puts files
 * in a MemoryFileSystem, hands a settings text to Load, and compares the items that come out, in
 * order, with what is expected. Entries left out are collected in a shared vector, which
 * DroppedReasons turns into comparable text. The last test needs no files: it runs tables of paths
 * through the pattern matcher and the screenshot name check.
 */
#include <gtest/gtest.h>

#include "MemoryFileSystem.h"
#include "settings/MediaLists.h"
#include "settings/PictureNames.h"

namespace lumora {
namespace {

using Items = std::vector<std::string>;

// GoogleTest builds a new fixture for each test, so files and dropped entries never carry over
// from one test to the next. Within one test they stay between calls of Load.
struct MediaFixture : ::testing::Test {
  test::MemoryFileSystem files;
  SaverLocation loc{"C:\\Savers\\", "Show", "C:\\Savers\\Show.002", "D:\\Builder\\", ""};
  std::vector<DroppedEntry> dropped;

  // The text goes through a data file, so the ini reading is tested too. A second call in the same
  // test replaces that file's content but keeps the media files added before.
  Items Load(MediaKind kind, const std::string& text) {
    files.AddFile(loc.DataFilePath, text);
    IniFile data(files, loc.DataFilePath);
    MediaLoader loader(files, loc, &dropped);
    MediaList list;
    loader.LoadMediaList(data, kind, list);
    return list.Items();
  }
  // One string for each entry, as section|key|reason, lets a test compare order, key and wording
  // in one go.
  std::vector<std::string> DroppedReasons() {
    std::vector<std::string> r;
    for (auto& d : dropped) r.push_back(d.Section + "|" + d.Key + "|" + d.Reason);
    return r;
  }
};

// One section covers the outcomes for single files. An empty value counts as on. In a key, **
// stands for =, which would otherwise end the key. both.jpg lies in both fallback folders, and the
// saver's folder wins. A web address is kept without looking for a file.
TEST_F(MediaFixture, EntriesAreTakenSwitchedOffOrFoundElsewhere) {
  files.AddFile("C:\\Pics\\sunset.jpg");
  files.AddFile("C:\\Savers\\moved.jpg");
  files.AddFile("D:\\Builder\\sample\\sample.jpg");
  files.AddFile("C:\\My=Pics\\a.jpg");
  files.AddFile("C:\\Savers\\both.jpg");
  files.AddFile("D:\\Builder\\sample\\both.jpg");
  EXPECT_EQ(Load(MediaKind::Pictures,
                 "[Pictures]\n"
                 "C:\\Pics\\sunset.jpg=1\n"
                 "C:\\Pics\\sunset.jpg=0\n"      // a duplicate key reads the first one's value
                 "C:\\Pics\\sunset.jpg=\n"
                 "D:\\Old\\moved.jpg=1\n"
                 "E:\\Gone\\sample.jpg=1\n"
                 "C:\\My**Pics\\a.jpg=1\n"
                 "X:\\both.jpg=1\n"
                 "http://example.com/p.jpg=1\n"
                 "C:\\missing.jpg=1\n"),
            (Items{"C:\\Pics\\sunset.jpg", "C:\\Pics\\sunset.jpg", "C:\\Pics\\sunset.jpg",
                   "C:\\Savers\\moved.jpg", "D:\\Builder\\sample\\sample.jpg", "C:\\My=Pics\\a.jpg",
                   "C:\\Savers\\both.jpg", "http://example.com/p.jpg"}));
  // Only the entry found nowhere is reported; one found in a fallback folder leaves no trace here.
  EXPECT_EQ(DroppedReasons(),
            (Items{"Pictures|C:\\missing.jpg|not found at the path, in the saver's folder or in the "
                   "builder's sample folder"}));
}

// A made show keeps its media in folders beside the saver, so that it can be moved: with
// MediaRelativeToSaver a relative entry is taken from the saver's folder, not from wherever
// the saver was started; without it, the name alone is looked for there, as always.
TEST_F(MediaFixture, RelativeEntriesFromTheSaverFolderWhenTheShowAsks) {
  // Two files named sea.jpg make the two ways of looking distinguishable: the path kept below the
  // saver's folder gives Pictures\sea.jpg, the name alone gives the other one.
  files.AddFile("C:\\Savers\\Pictures\\sea.jpg");
  files.AddFile("C:\\Savers\\Pictures\\Sub\\a.gif");
  files.AddFile("C:\\Savers\\sea.jpg");  // what the name-only look-up finds
  files.AddFile("C:\\Elsewhere\\x.jpg");
  // The last three entries must not get the saver's folder put in front: a drive path, a server
  // path and a web address. No file is added for the server path, so it is missing from both
  // results.
  const std::string entries =
      "[Pictures]\nPictures\\sea.jpg=1\nPictures\\Sub\\=1\nC:\\Elsewhere\\x.jpg=1\n"
      "\\\\server\\share\\y.jpg=1\nhttp://example.com/p.jpg=1\n";
  EXPECT_EQ(Load(MediaKind::Pictures, "[Set]\nMediaRelativeToSaver=1\n" + entries),
            (Items{"C:\\Savers\\Pictures\\sea.jpg", "C:\\Savers\\Pictures\\Sub\\a.gif",
                   "C:\\Elsewhere\\x.jpg", "http://example.com/p.jpg"}));
  dropped.clear();
  EXPECT_EQ(Load(MediaKind::Pictures, entries),
            (Items{"C:\\Savers\\sea.jpg", "Pictures\\Sub\\", "C:\\Elsewhere\\x.jpg",
                   "http://example.com/p.jpg"}));
}

// The value 0 removes an entry even though its file exists, and the reason tells it apart from a
// missing file.
TEST_F(MediaFixture, SwitchedOffEntryIsLeftOut) {
  files.AddFile("C:\\Pics\\sunset.jpg");
  EXPECT_EQ(Load(MediaKind::Music, "[Music]\nC:\\Pics\\sunset.jpg=0\n"), Items{});
  EXPECT_EQ(DroppedReasons(), Items{"Music|C:\\Pics\\sunset.jpg|switched off"});
}

// The names mix upper and lower case and include two that must never be listed: g.tif, and
// h.jpg.txt, whose last extension is what counts.
struct FolderFixture : MediaFixture {
  void SetUp() override {
    // Listing order as the file system gives it, not sorted.
    for (const char* name : {"b.JPG", "a.gif", "c.bmp", "f.Bmp", "g.tif", "h.jpg.txt"})
      files.AddFile(std::string("C:\\Pics\\") + name);
    // A picture one level down: it would appear in the results if folders were searched with their
    // subfolders.
    files.AddFile("C:\\Pics\\sub\\g.jpg");
  }
};

// The old kinds first, in their old order, so a folder of them lists as it always did; then
// the kinds added since.
TEST_F(FolderFixture, PictureFolderYieldsJpegGifBmpThenTheNewerKinds) {
  // d.png is added before e.jpeg yet comes out after j.jpe, because the kind decides first and the
  // listing order only within a kind.
  for (const char* name : {"d.png", "e.jpeg", "i.WebP", "j.jpe"}) files.AddFile(std::string("C:\\Pics\\") + name);
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\Pics\\=1\n"),
            (Items{"C:\\Pics\\b.JPG", "C:\\Pics\\a.gif", "C:\\Pics\\c.bmp", "C:\\Pics\\f.Bmp",
                   "C:\\Pics\\e.jpeg", "C:\\Pics\\j.jpe", "C:\\Pics\\d.png", "C:\\Pics\\i.WebP"}));
}

// The comparison ignores case, so C:\PICS\b.jpg keeps b.JPG from being added again, and the
// spelling already in the list stays. A single file named after its folder is not compared and
// appears twice.
TEST_F(FolderFixture, FolderSkipsWhatTheListAlreadyHoldsButNotTheOtherWayRound) {
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\PICS\\b.jpg=1\nC:\\Pics\\=1\n"),
            (Items{"C:\\PICS\\b.jpg", "C:\\Pics\\a.gif", "C:\\Pics\\c.bmp", "C:\\Pics\\f.Bmp"}));
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\Pics\\=1\nC:\\Pics\\b.jpg=1\n"),
            (Items{"C:\\Pics\\b.JPG", "C:\\Pics\\a.gif", "C:\\Pics\\c.bmp", "C:\\Pics\\f.Bmp",
                   "C:\\Pics\\b.jpg"}));
}

// For music a folder entry is passed on as it is, whether it exists (C:\Pics\) or not
// (C:\NoSuch\).
TEST_F(FolderFixture, FolderEntriesOutsidePicturesAndWebAreKeptAsPaths) {
  EXPECT_EQ(Load(MediaKind::Music, "[Music]\nC:\\Pics\\=1\nC:\\NoSuch\\=1\n"),
            (Items{"C:\\Pics\\", "C:\\NoSuch\\"}));
  // A picture folder that does not exist stays in the list; the show finds nothing there.
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\NoSuch\\=1\n"), Items{"C:\\NoSuch\\"});
}

// The separator at the end is what marks an entry as a folder. Without it C:\Pics is looked for as
// a file, and the reason names the real mistake instead of a plain "not found".
TEST_F(FolderFixture, FolderWithoutItsTrailingSeparatorIsDropped) {
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\Pics=1\n"), Items{});
  EXPECT_EQ(DroppedReasons(), Items{"Pictures|C:\\Pics|a folder without its trailing separator"});
}

// A folder that exists but cannot be read is dropped with a reason, unlike a missing one, which
// stays in the list.
TEST_F(FolderFixture, UnlistableFolderIsReported) {
  files.MakeUnlistable("C:\\Pics\\");
  EXPECT_EQ(Load(MediaKind::Pictures, "[Pictures]\nC:\\Pics\\=1\n"), Items{});
  EXPECT_EQ(DroppedReasons(), Items{"Pictures|C:\\Pics\\|the folder cannot be listed"});
}

// The extension, the section name and the key match in any case, with either line ending, and an
// address may itself contain =. notes.txt is passed over without a report, as it is no shortcut.
TEST_F(MediaFixture, WebFolderYieldsTheAddressesOfItsShortcuts) {
  files.AddFile("C:\\Links\\one.url", "[InternetShortcut]\r\nURL=http://one.example/\r\n");
  files.AddFile("C:\\Links\\two.URL", "[internetshortcut]\nurl=https://two.example/?a=b\n");
  files.AddFile("C:\\Links\\empty.url", "[Other]\nURL=x\n");
  files.AddFile("C:\\Links\\locked.url", "[InternetShortcut]\nURL=http://locked/\n");
  files.MakeUnreadable("C:\\Links\\locked.url");
  files.AddFile("C:\\Links\\notes.txt", "[InternetShortcut]\nURL=http://no/\n");
  EXPECT_EQ(Load(MediaKind::Web, "[Web]\nC:\\Links\\=1\nhttp://direct/=1\n"),
            (Items{"http://one.example/", "https://two.example/?a=b", "http://direct/"}));
  // A bad shortcut is reported under the folder's key with the file named in the reason; the good
  // ones beside it still load.
  EXPECT_EQ(DroppedReasons(),
            (Items{"Web|C:\\Links\\|the shortcut file empty.url holds no URL",
                   "Web|C:\\Links\\|the shortcut file locked.url cannot be read"}));
}

// The 10000 even pictures are listed singly, then the folder offers all 20000. The exact size
// shows that none is lost or doubled. Indexes 0 to 9999 hold the even ones, so index 10000 is the
// first one the folder adds, p1.
TEST_F(MediaFixture, LargeFolderAndSectionLoadCompletely) {
  std::string text = "[Pictures]\n";
  for (int i = 0; i < 20000; ++i) {
    std::string name = "C:\\Big\\p" + std::to_string(i) + ".jpg";
    files.AddFile(name);
    if (i % 2 == 0) text += name + "=1\n";
  }
  text += "C:\\Big\\=1\n";
  Items items = Load(MediaKind::Pictures, text);
  EXPECT_EQ(items.size(), 20000u);
  EXPECT_EQ(items[10000], "C:\\Big\\p1.jpg");  // the folder adds only the odd ones
}

// Patterns the user gives to leave pictures out: any case, either separator, stars that cross
// folders; and screenshots known by their names in the languages phones and systems use.
TEST(PictureNames, PatternsAndScreenshotNames) {
  struct Glob {
    const char* path;
    const char* pattern;
    bool matches;
  } const globs[] = {
      {"Holiday/IMG_0001.JPG", "*.jpg", true},       {"Holiday\\IMG_0001.JPG", "holiday/*", true},
      {"WhatsApp/Media/a.jpg", "whatsapp/*", true},   {"Holiday/WhatsApp/a.jpg", "whatsapp/*", false},
      {"Holiday/WhatsApp/a.jpg", "*/whatsapp/*", true}, {"a.jpeg", "*.jpg", false},
      {"IMG_0001.jpg", "IMG_????.jpg", true},        {"IMG_01.jpg", "IMG_????.jpg", false},
      {"x", "***", true},                             {"", "*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", false},
  };
  for (const Glob& g : globs) EXPECT_EQ(MatchesGlob(g.path, g.pattern), g.matches) << g.path << " ~ " << g.pattern;
  // A folder called Screenshots is enough by itself, while Screens is not. The French name is
  // split after \xa9 because the c that follows is a hex digit and would be read as part of the
  // escape.
  struct Name {
    const char* path;
    bool screenshot;
  } const names[] = {
      {"Pictures/Screenshots/IMG_2024.png", true}, {"Screenshot_20240714-101500.png", true},
      {"Screen Shot 2024-07-14 at 10.15.00.png", true}, {"Bildschirmfoto 2024-07-14 um 10.15.00.png", true},
      {"Capture d\xe2\x80\x99\xc3\xa9" "cran 2024-07-14.png", true}, {"DCIM/IMG_1234.HEIC", false},
      {"Holiday/screenshot-of-the-beach-bar-menu.jpg", true}, {"Holiday/Screens/beach.jpg", false},
  };
  for (const Name& n : names) EXPECT_EQ(NamedAsScreenshot(n.path), n.screenshot) << n.path;
}

}  // namespace
}  // namespace lumora
