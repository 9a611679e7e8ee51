#include <gtest/gtest.h>

#include "settings/Text.h"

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
