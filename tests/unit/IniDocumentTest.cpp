/*
 * Checks how INI text is parsed into a document, how values and key names are looked up in it, and
 * how a batch of writes turns it into new text. Each test builds a document from literal text and
 * compares what comes back. The write tests compare the whole resulting text, so spacing, blank
 * lines and line endings count as much as the values.
 */
#include <gtest/gtest.h>

#include "settings/IniDocument.h"

using namespace std::string_literals;

namespace lumora {
namespace {

// Passed as the default so that an absent key can be told from an empty value: "empty=" reads as
// "", while "noequals" reads as this text.
constexpr const char* kMissing = "<missing>";

std::string Read(const IniDocument& d, const char* section, const char* key) {
  return d.ReadString(section, key, kMissing);
}

TEST(IniDocument, ReadsLikeTheProfileFunctions) {
  // The s suffix at the end keeps what follows the embedded NUL; as a plain C string the text
  // would stop at "nul=ab" and the sections after it would be lost.
  const IniDocument d(
      "top=before any section\r\n"
      "  [Set]  \r\n"
      "  Spaced Key  =   spaced value  \r\n"
      "UPPER=1\r\n"
      "quoted=\"in quotes\"\r\n"
      "single='x'\r\n"
      "lonequote=\"\r\n"
      "mixedquote=\"a'\r\n"
      "eq=a=b=c\r\n"
      "noequals\r\n"
      "empty=\r\n"
      "dup=first\r\n"
      "dup=second\r\n"
      "; comment=1\r\n"
      "high=\xE9t\xE9\r\n"
      "cr=a\rb=c\r\n"
      "lf=d\n"
      "nul=ab\0cd\r\n"
      "[ Spaced ]\r\n"
      "k=1\r\n"
      "[set]\r\n"
      "later=only in the second Set\r\n"
      "[Tail]\r\n"
      "last=no line ending"s);
  struct Case {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"Set", "Spaced Key", "spaced value"},
      {"SET", "spaced key", "spaced value"},
      {" Set ", "  upper ", "1"},           // requested names are trimmed too
      {"Set", "quoted", "in quotes"},
      {"Set", "single", "x"},
      {"Set", "lonequote", "\""},
      {"Set", "mixedquote", "\"a'"},
      {"Set", "eq", "a=b=c"},
      {"Set", "noequals", kMissing},        // a line without '=' has no value
      {"Set", "empty", ""},
      {"Set", "dup", "first"},
      {"Set", "; comment", "1"},
      {"Set", "high", "\xE9t\xE9"},
      {"Set", "cr", "a"},                   // CR and LF each end a line
      {"Set", "b", "c"},
      {"Set", "lf", "d"},
      {"Set", "nul", "ab"},                 // text ends at a NUL byte
      {"Set", "later", kMissing},           // only the first section of a name counts
      {"Spaced", "k", "1"},                 // the name between brackets is trimmed
      {"Tail", "last", "no line ending"},
      {"", "top", kMissing},                // keys before any section belong to none
      {"Set", "x", kMissing},
      {"Nowhere", "x", kMissing},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(d, c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniDocument, KeyNamesSkipCommentsAndLinesWithoutEquals) {
  // Names come back in file order with duplicates kept, so a.jpg appears twice; "=x" has an empty
  // name and is left out, and the second section's c.jpg is not merged in.
  const IniDocument d("[Pictures]\n; off\nC:\\a.jpg=1\nbare line\nC:\\b.jpg=\n=x\nC:\\a.jpg=0\n[pictures]\nC:\\c.jpg=1\n");
  EXPECT_EQ(d.KeyNames("PICTURES"), (std::vector<std::string>{"C:\\a.jpg", "C:\\b.jpg", "C:\\a.jpg"}));
  EXPECT_TRUE(d.KeyNames("Music").empty());
}

TEST(IniDocument, ValuesAreCutAtTheProfileLimit) {
  // The value has to be at least kMaxValueLength long, or it would come back uncut and the sizes
  // would differ.
  const IniDocument d("[S]\nlong=" + std::string(5000, 'v') + "\n");
  EXPECT_EQ(d.ReadString("S", "long", "").size(), IniDocument::kMaxValueLength);
}

TEST(IniDocument, DefaultIsUsedAsGivenWhenTheKeyIsMissing) {
  const IniDocument d("");
  EXPECT_EQ(d.ReadString("S", "k", "MS Sans Serif"), "MS Sans Serif");
}

TEST(IniDocumentWrites, ReplaceValuesInPlaceAndKeepEveryOtherByte) {
  const std::string before =
      "; builder's file\r\n"
      "[Set]\r\n"
      "StetchImage = 0   \r\n"
      "Unknown=keep me\r\n"
      "bare\r\n"
      "\r\n"
      "[Pictures]\r\n"
      "C:\\a.jpg=1\r\n";
  const IniDocument d(before);
  // Names match whatever their case, but the file's spelling stays. Only the value between the
  // spaces is replaced, so "= 0   " becomes "= 1   ".
  const std::string after = d.WithWrites({{"set", "STETCHIMAGE", "1"}, {"Set", "bare", "x"}});
  EXPECT_EQ(after,
            "; builder's file\r\n"
            "[Set]\r\n"
            "StetchImage = 1   \r\n"
            "Unknown=keep me\r\n"
            "bare=x\r\n"
            "\r\n"
            "[Pictures]\r\n"
            "C:\\a.jpg=1\r\n");
}

TEST(IniDocumentWrites, AppendNewKeysToTheirSectionAndNewSectionsAtTheEnd) {
  const IniDocument d("[Set]\nA=1\n\n\n[Pictures]\nC:\\x.jpg=1");
  // B is written twice: the later value wins but keeps the earlier place, giving B=22 before C=3.
  const std::string after =
      d.WithWrites({{"Set", "B", "2"}, {"Caption", "X", "10"}, {"Set", "C", "3"},
                    {"Set", "B", "22"}, {"Pictures", "C:\\y.jpg", "0"}, {"Caption", "Y", "  11"}});
  // New keys go before the blank lines that end a section, and the unfinished last line first gets
  // a line ending, "\n" like the rest of the text.
  EXPECT_EQ(after,
            "[Set]\nA=1\nB=22\nC=3\n\n\n"
            "[Pictures]\nC:\\x.jpg=1\nC:\\y.jpg=0\n"
            "\n[Caption]\nX=10\nY=11\n");
  // What was written reads back.
  const IniDocument reread(after);
  EXPECT_EQ(reread.ReadString("Set", "B", ""), "22");
  EXPECT_EQ(reread.ReadString("Caption", "Y", ""), "11");
  EXPECT_EQ(reread.ReadString("Pictures", "C:\\x.jpg", ""), "1");
}

TEST(IniDocumentWrites, KeyWithoutEqualsOnALastLineWithoutEnding) {
  const IniDocument d("[Set]\r\nbare");
  EXPECT_EQ(d.WithWrites({{"Set", "bare", "1"}, {"Set", "new", "2"}}), "[Set]\r\nbare=1\r\nnew=2\r\n");
}

TEST(IniDocumentWrites, EmptyTextGetsNewSectionsWithWindowsLineEndings) {
  // With no existing line ending to follow, "\r\n" is used, and no blank line precedes the
  // section.
  EXPECT_EQ(IniDocument("").WithWrites({{"Set", "A", "1"}}), "[Set]\r\nA=1\r\n");
}

}  // namespace
}  // namespace lumora
