#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace lumora
