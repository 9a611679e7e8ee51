#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "TempFolder.h"
#include "platform/posix/PosixFileSystem.h"

namespace lumora {
namespace {

TEST(PosixFileSystem, ListsFilesByPatternWithoutRegardToCase) {
  test::TempFolder dir;
  for (const char* name : {"b.JPG", "a.jpg", ".hidden.jpg", "c.jpeg", "d.gif"}) dir.Write(name, "");
  dir.Write("folder.jpg/x", "");
  PosixFileSystem fs;
  auto names = fs.ListFiles(dir.Path(), "*.jpg");
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{".hidden.jpg", "a.jpg", "b.JPG"}));
  EXPECT_FALSE(fs.ListFiles(dir.Path() + "nowhere", "*"));
  EXPECT_TRUE(fs.FolderExists(dir.Path() + "folder.jpg\\"));  // backslashes are separators
  EXPECT_TRUE(fs.FileExists(dir.Path() + "folder.jpg\\x"));
  EXPECT_FALSE(fs.FileExists(dir.Path() + "folder.jpg"));
}

// Only regular files are files: a pipe would block its reader, a device would feed it without
// end. A link to a regular file is that file.
TEST(PosixFileSystem, OnlyRegularFilesAreFiles) {
  test::TempFolder dir;
  const std::string real = dir.Write("real.jpg", "abc");
  ASSERT_EQ(::mkfifo((dir.Path() + "pipe.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() + "zero.jpg");
  std::filesystem::create_symlink(real, dir.Path() + "link.jpg");
  std::filesystem::create_symlink(dir.Path() + "pipe.jpg", dir.Path() + "to-pipe.jpg");
  PosixFileSystem fs;
  // Run apart, so that a read that blocks fails the test instead of hanging it.
  auto checks = std::async(std::launch::async, [&] {
    for (const char* name : {"pipe.jpg", "zero.jpg", "to-pipe.jpg"}) {
      SCOPED_TRACE(name);
      EXPECT_FALSE(fs.FileExists(dir.Path() + name));
      EXPECT_FALSE(fs.Stamp(dir.Path() + name));
      EXPECT_FALSE(fs.ReadFile(dir.Path() + name));
      EXPECT_FALSE(fs.OpenReader(dir.Path() + name));
    }
    EXPECT_EQ(fs.ReadFile(dir.Path() + "link.jpg"), "abc");
    EXPECT_EQ(fs.Stamp(dir.Path() + "link.jpg"), fs.Stamp(real));
    EXPECT_EQ(fs.Stamp(real)->Size, 3u);
    EXPECT_EQ(*fs.ListFiles(dir.Path(), "*.jpg"), (std::vector<std::string>{"link.jpg", "real.jpg"}));
  });
  ASSERT_EQ(checks.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a read blocked";
  checks.get();
}

// A clip is read in parts where they lie, the file's end read as nothing more; the same from a
// file system that can only read files whole.
TEST(PosixFileSystem, FilesAreReadInPartsAtTheirPlace) {
  test::TempFolder dir;
  const std::string path = dir.Write("clip.mp4", "0123456789");
  PosixFileSystem fs;
  const std::unique_ptr<FileReader> parts = fs.OpenReader(path);
  ASSERT_TRUE(parts);
  BytesReader whole(*fs.ReadFile(path));
  for (FileReader* r : {parts.get(), static_cast<FileReader*>(&whole)}) {
    EXPECT_EQ(r->Size(), 10u);
    char part[4] = {};
    EXPECT_EQ(r->ReadAt(6, part, 4), 4u);
    EXPECT_EQ(std::string(part, 4), "6789");
    EXPECT_EQ(r->ReadAt(8, part, 4), 2u);
    EXPECT_EQ(std::string(part, 2), "89");
    EXPECT_EQ(r->ReadAt(10, part, 4), 0u);
    EXPECT_EQ(r->ReadAt(0, part, 3), 3u);
    EXPECT_EQ(std::string(part, 3), "012");
  }
  EXPECT_FALSE(fs.OpenReader(dir.Path() + "missing.mp4"));
  EXPECT_FALSE(fs.OpenReader(dir.Path()));
}

// Data files hold names in Windows-1252, Linux names are UTF-8: each part of a path that is
// not UTF-8 finds the UTF-8 name, unless a name of those very bytes exists.
TEST(PosixFileSystem, NamesInTheWindowsCodePageFindTheirUtf8Files) {
  test::TempFolder dir;
  dir.Write("\xC3\x89t\xC3\xA9/caf\xC3\xA9.jpg", "utf8");  // Été/café.jpg
  dir.Write("na\xEFve.jpg", "latin1 bytes");                 // a name of the 1252 bytes themselves
  dir.Write("na\xC3\xAFve.jpg", "utf8 twin");
  PosixFileSystem fs;
  EXPECT_EQ(fs.ReadFile(dir.Path() + "\xC9t\xE9\\caf\xE9.jpg"), "utf8");        // both parts in 1252
  EXPECT_EQ(fs.ReadFile(dir.Path() + "\xC3\x89t\xC3\xA9\\caf\xE9.jpg"), "utf8");  // a UTF-8 folder, a 1252 name
  EXPECT_TRUE(fs.FolderExists(dir.Path() + "\xC9t\xE9\\"));
  EXPECT_EQ(fs.ReadFile(dir.Path() + "na\xEFve.jpg"), "latin1 bytes");
  EXPECT_FALSE(fs.FileExists(dir.Path() + "caf\xE9.jpg"));
}

TEST(PosixFileSystem, ReplaceFileContentSwapsContentAndKeepsTheMode) {
  test::TempFolder dir;
  const std::string path = dir.Write("data.002", "old");
  ::chmod(path.c_str(), 0640);
  PosixFileSystem fs;
  ASSERT_TRUE(fs.ReplaceFileContent(path, "new"));
  EXPECT_EQ(dir.Read("data.002"), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_TRUE(fs.ReplaceFileContent(dir.Path() + "created.002", "fresh"));
  EXPECT_EQ(dir.Read("created.002"), "fresh");
}

TEST(PosixFileSystem, ReadOnlyFileIsNotReplaced) {
  test::TempFolder dir;
  const std::string path = dir.Write("data.002", "old");
  ::chmod(path.c_str(), 0444);
  PosixFileSystem fs;
  EXPECT_FALSE(fs.ReplaceFileContent(path, "new"));
  EXPECT_EQ(dir.Read("data.002"), "old");
  EXPECT_FALSE(fs.ReplaceFileContent(dir.Path() + "no/such/folder/x.002", "new"));
}

// Appending makes a missing file and adds at the end; a read-only file, a pipe with no reader
// (which must not hold the caller) and a device are left alone.
TEST(PosixFileSystem, AppendsOnlyToWritableRegularFiles) {
  test::TempFolder dir;
  PosixFileSystem fs;
  ASSERT_TRUE(fs.AppendToFile(dir.Path() + "a.looks", "one"));
  ASSERT_TRUE(fs.AppendToFile(dir.Path() + "a.looks", "two"));
  EXPECT_EQ(dir.Read("a.looks"), "onetwo");
  const std::string locked = dir.Write("b.looks", "old");
  ::chmod(locked.c_str(), 0444);
  EXPECT_FALSE(fs.AppendToFile(locked, "new"));
  EXPECT_EQ(dir.Read("b.looks"), "old");
  ASSERT_EQ(::mkfifo((dir.Path() + "pipe.looks").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir.Path() + "null.looks");
  auto appends = std::async(std::launch::async, [&] {
    EXPECT_FALSE(fs.AppendToFile(dir.Path() + "pipe.looks", "x"));
    EXPECT_FALSE(fs.AppendToFile(dir.Path() + "null.looks", "x"));
  });
  ASSERT_EQ(appends.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "an append blocked";
  appends.get();
  EXPECT_FALSE(fs.AppendToFile(dir.Path() + "no/such/folder/x.looks", "x"));
}

}  // namespace
}  // namespace lumora
