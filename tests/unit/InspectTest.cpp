#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TempFolder.h"
#include "platform/posix/PosixFileSystem.h"
#include "tools/Inspect.h"
#include "tools/Json.h"

using namespace std::string_literals;

namespace lumora {
namespace {

struct InspectFixture : ::testing::Test {
  test::TempFolder dir;
  PosixFileSystem files;
  MemoryRegistry registry;
  std::string Inspect(const std::vector<std::string>& args = {}) {
    return InspectSaver(dir.Path() + "saver/Sunset Beach.scr", args, files, registry,
                        dir.Path() + "builder");
  }
};

TEST_F(InspectFixture, ReportsPathsSettingsListsAndDroppedEntries) {
  dir.Write("saver/Sunset Beach.002",
            "[Set]\r\nStetchImage=1\r\nImageInterval=$10\r\nnagText=Caf\xE9 \"bye\"\r\n"
            "[Caption]\r\nPosition=9\r\n"
            "[Transitions]\r\n3=0\r\n"
            "[Pictures]\r\n/elsewhere/sea.jpg=1\r\nmissing.jpg=1\r\n" +
                dir.Path() + "pics/=1\r\n"
                             "[Music]\r\nsong.mp3=0\r\n");
  dir.Write("saver/sea.jpg", "");
  dir.Write("pics/b.gif", "");
  dir.Write("pics/a.JPG", "");
  dir.Write("builder/sample/song.mp3", "");
  const std::string json = Inspect({"/p", "1234"});
  const std::string saver = dir.Path() + "saver/";
  for (const std::string& expected : {
           "\"RunMode\": \"rmPreview\""s,
           "\"ParentWindow\": 1234"s,
           "\"ExeFolder\": \"" + saver + "\"",
           "\"DataFileBaseName\": \"Sunset Beach\""s,
           "\"DataFilePath\": \"" + saver + "Sunset Beach.002\"",
           "\"BuilderFolder\": \"" + dir.Path() + "builder/\"",
           "\"TempImagePath\": \"" + saver + "tempimagefile\"",
           "\"StetchImage\": true"s,
           "\"ImageInterval\": 16"s,
           "\"Position\": 0"s,
           "\"nagText\": \"Caf\xC3\xA9 \\\"bye\\\"\""s,
           "\"FontName\": \"MS Sans Serif\""s,
           "\"Transitions\": [\n    2,\n    3,"s,
           "\"Pictures\": [\n    \"" + saver + "sea.jpg\",\n    \"" + dir.Path() + "pics/a.JPG\",\n    \"" +
               dir.Path() + "pics/b.gif\"\n  ]",
           "\"Key\": \"missing.jpg\""s,
           "\"Key\": \"song.mp3\",\n      \"Reason\": \"switched off\""s,
       })
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n--- in ---\n" << json;
}

TEST_F(InspectFixture, BadDataFilesGiveDefaults) {
  std::string binary;
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const std::string cases[] = {
      "",
      binary,
      "[Set]\0ImageInterval=7\n\0\0[Caption\n"s,
      "[Set]\nnagText=" + std::string(1 << 20, 'x'),  // a megabyte on one line, no ending
      std::string(1 << 20, '['),
      std::string(1 << 20, '\n'),
      std::string(1 << 20, '='),
  };
  for (const std::string& text : cases) {
    dir.Write("saver/Sunset Beach.002", text);
    const std::string json = Inspect();
    EXPECT_NE(json.find("\"RunMode\": \"rmConfig\""), std::string::npos);
    EXPECT_NE(json.find("\"ImageInterval\": 3"), std::string::npos) << text.substr(0, 40);
  }
  // A pipe as the data file, and one listed as a picture: neither is read (nothing blocks),
  // the picture is left out like a missing file.
  std::filesystem::remove(dir.Path() + "saver/Sunset Beach.002");
  ASSERT_EQ(::mkfifo((dir.Path() + "saver/Sunset Beach.002").c_str(), 0600), 0);
  EXPECT_NE(Inspect().find("\"ImageInterval\": 3"), std::string::npos);
  std::filesystem::remove(dir.Path() + "saver/Sunset Beach.002");
  dir.Write("saver/Sunset Beach.002", "[Pictures]\r\npipe.jpg=1\r\n");
  ASSERT_EQ(::mkfifo((dir.Path() + "saver/pipe.jpg").c_str(), 0600), 0);
  const std::string json = Inspect();
  EXPECT_NE(json.find("\"Pictures\": []"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Key\": \"pipe.jpg\""), std::string::npos) << json;
}

TEST_F(InspectFixture, DataFileIsReadAsFarAsItsFirst64Megabytes) {
  std::string big = "[Set]\nEffectSpeed2=5\n";
  const std::string line = "; " + std::string(1000, 'c') + "\n";
  while (big.size() < 100u << 20) big += line;
  big += "ImageInterval=42\n";
  dir.Write("saver/Sunset Beach.002", big);
  const std::string json = Inspect();
  EXPECT_NE(json.find("\"EffectSpeed2\": 5"), std::string::npos);
  EXPECT_NE(json.find("\"ImageInterval\": 3"), std::string::npos);  // beyond 64 MB: not read
  EXPECT_NE(json.find("\"DataFileTruncated\": true"), std::string::npos);
  dir.Write("saver/Sunset Beach.002", "[Set]\n");
  EXPECT_NE(Inspect().find("\"DataFileTruncated\": false"), std::string::npos);
}

// Text comes out as the saver draws it: the Western code page of data files, or UTF-8 where a
// text is valid UTF-8 beyond ASCII (file names on Linux).
TEST(JsonString, EscapesAndPrintsTextAsItIsDrawn) {
  EXPECT_EQ(JsonString("a\"b\\c\n\x01\x7F"), "\"a\\\"b\\\\c\\n\\u0001\\u007f\"");
  const std::pair<const char*, const char*> cases[] = {
      {"\x80 \x99\xFF", "\xE2\x82\xAC \xE2\x84\xA2\xC3\xBF"},   // Windows-1252: euro, trade mark, y diaeresis
      {"\x81\x8D", "\xC2\x81\xC2\x8D"},                           // its unassigned bytes stand for themselves
      {"Caf\xC3\xA9 No\xC3\xABl", "Caf\xC3\xA9 No\xC3\xABl"},      // UTF-8 stays
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // beyond the code page too
      {"Caf\xE9 \xC3\xA9", "Caf\xC3\xA9 \xC3\x83\xC2\xA9"},      // not all UTF-8: the code page
      {"\xC0\x80", "\xC3\x80\xE2\x82\xAC"},                       // an overlong form is not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},         // nor is a surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(JsonString(in), "\"" + std::string(out) + "\"") << in;
}

}  // namespace
}  // namespace lumora
