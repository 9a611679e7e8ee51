#include <gtest/gtest.h>

#include "settings/MediaList.h"
#include "settings/Text.h"
#include "show/PictureDeck.h"

namespace lumora {
namespace {

TEST(ParseInteger, ReadsDecimalAndBothHexadecimalForms) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"10", 10},           {"-7", -7},          {"+5", 5},
      {"0x0A", 10},         {"0X1f", 31},        {"$A", 10},
      {"$ff", 255},         {"-$10", -16},       {"  42", 42},
      {"$FFFFFFFF", -1},    {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", {}},   {"$100000000", {}},  {"", {}},
      {"$", {}},            {"0x", {}},          {"12a", {}},
      {"true", {}},         {"1 ", {}},          {"1.0", {}},
      {"99999999999999999999", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseDecimal, AcceptsOnlyASignedDecimalNumber) {
  EXPECT_EQ(ParseDecimal("1234"), 1234);
  EXPECT_EQ(ParseDecimal("-5"), -5);
  EXPECT_EQ(ParseDecimal("$10"), std::nullopt);
  EXPECT_EQ(ParseDecimal("abc"), std::nullopt);
  EXPECT_EQ(ParseDecimal(""), std::nullopt);
  EXPECT_EQ(ParseDecimal("4294967296"), std::nullopt);
  EXPECT_EQ(ParseDecimal(" 1"), std::nullopt);
}

TEST(MatchesWildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"b.JPG", "*.jpg", true},    {"a.jpeg", "*.jpg", false},  {"a.jpgx", "*.jpg", false},
      {".jpg", "*.jpg", true},     {"x.jpg.bak", "*.jpg", false}, {"Sunset Beach.002", "SUNSET*.002", true},
      {"SunsetX", "SUNSET*.002", false}, {"a.b.c", "*.c", true},  {"abc", "a?c", true},
      {"ac", "a?c", false},        {"anything", "*", true},     {"", "*", true},
      {"\xC9t\xE9.bmp", "\xE9T\xC9*", true},  // accented capitals of the 8-bit code page
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FoldCase, FoldsWesternCodePageLettersOnly) {
  EXPECT_TRUE(SameText("PICTURES", "pictures"));
  EXPECT_TRUE(SameText("\x8A\x8C\x8E\x9F\xC0\xDE", "\x9A\x9C\x9E\xFF\xE0\xFE"));
  EXPECT_FALSE(SameText("\xD7", "\xF7"));  // multiplication and division signs are not letters
  EXPECT_FALSE(SameText("[", "{"));
}

// In a double-byte code page (932 here) a trail byte is part of its character, never a letter
// of its own: names that differ in one are different files; ASCII still folds.
TEST(FoldCase, ADoubleByteCodePageFoldsOnlyItsOwnCharacters) {
  std::array<unsigned char, 256> lower{};
  std::array<bool, 256> lead{};
  for (int c = 0; c < 256; ++c) {
    lower[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    lead[c] = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  }
  struct Restore {
    ~Restore() { UseWesternCase(); }
  } restore;
  SetCodePageCase(lower, lead);
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"\x83\x4A.jpg", "\x83\x6A.jpg", false},          // カ and ニ
      {"\x89\x41.jpg", "\x89\x61.jpg", false},          // 陰 and 餌
      {"\x83\x4A.JPG", "\x83\x4A.jpg", true},           // the extension still folds
      {"C:\\\x95\x5C\\A.bmp", "c:\\\x95\x5C\\a.BMP", true},  // 表 ends in a backslash's byte
      {"\xC3.jpg", "\xE3.jpg", false},                    // ﾃ is not a capital of anything
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameText(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(FoldedText(c.a) == FoldedText(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(PictureHash(c.a) == PictureHash(c.b), c.same) << c.a << " / " << c.b;
    MediaList list;
    list.Add(c.a);
    EXPECT_EQ(list.ContainsText(c.b), c.same) << c.a << " / " << c.b;
  }
  EXPECT_TRUE(MatchesWildcard("\x83\x4A.JPG", "*.jpg"));
  EXPECT_FALSE(MatchesWildcard("\x83\x4A.jpg", "\x83\x6A*"));
}

// A folder in UTF-8 and a name in the code page (or the other way round) each read in their
// own form; a whole text in one form reads as before.
TEST(SaverTextToUtf8, ReadsEachPartOfAPathInItsOwnForm) {
  EXPECT_EQ(SaverTextToUtf8("C:\\Fotos \xCE\xA9\\Caf\xE9.bmp"), "C:\\Fotos \xCE\xA9\\Caf\xC3\xA9.bmp");
  EXPECT_EQ(SaverTextToUtf8("Caf\xE9/\xCE\xA9.png"), "Caf\xC3\xA9/\xCE\xA9.png");
  EXPECT_EQ(SaverTextToUtf8("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(SaverTextToUtf8("\\\\server\\"), "\\\\server\\");
}

}  // namespace
}  // namespace lumora
