/*
 * Checks the table-driven command line parser and the help text made from the same tables. Each
 * row joins an option's spelling, help and refusal words to a function that stores its value in
 * Taken. The parser walks the arguments, hands options to their rows and other words to the
 * operand function, and returns a problem text or nothing. The tests compare that text and the
 * filled record.
 */
#include <gtest/gtest.h>

#include "tools/CommandLine.h"

namespace lumora {
namespace {

struct Taken {
  int Count = 0;
  bool Quiet = false;
  std::string Name, NameAsGiven;
  std::vector<std::string> Operands, Rest;
};

// A null value name marks an option that takes no value, so --quiet needs no refusal words.
constexpr OptionRow<Taken> kRows[] = {
    {"--count", "N", "how many, from 1 to 9", "--count takes 1 to 9",
     [](Taken& t, const OptionValue& v) { return SetWhole(v, 1, 9, t.Count); }},
    {"--quiet", nullptr, "say nothing", nullptr, [](Taken& t, const OptionValue&) { return t.Quiet = true; }},
    {"--name", "NAME", "a name", "--name needs a name",
     [](Taken& t, const OptionValue& v) {
       t.Name = v.Text;
       t.NameAsGiven = v.Raw;
       return true;
     }},
};

// Returning false on a third operand is what makes the parser report it as unexpected.
bool TakeTwo(Taken& t, const OptionValue& v) {
  if (t.Operands.size() == 2) return false;
  t.Operands.push_back(v.Text);
  return true;
}
// Changes byte by byte, so the UTF-8 bytes of é stay as they are and café becomes CAFé.
std::string Shout(const std::string& s) {
  std::string up = s;
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up;
}

constexpr CommandTable<Taken> kPlain{"plain [options] IN OUT", "  About it.\n", kRows, TakeTwo};
// The two extra functions let this command take everything after -- and convert texts before they
// are stored.
constexpr CommandTable<Taken> kWithRest{"rest [options] IN [-- ARG...]", "", kRows, TakeTwo,
                                        [](Taken& t, std::vector<std::string> rest) { t.Rest = std::move(rest); },
                                        Shout};

TEST(ToolOptions, ArgumentsAreTakenOrRefusedWithTheRowsWords) {
  struct Case {
    std::vector<std::string> Args;
    const char* Problem;  // nullptr: taken
  };
  const Case cases[] = {
      {{"a", "--count", "3", "--quiet", "b"}, nullptr},
      {{"--count"}, "--count takes 1 to 9"},            // no value
      {{"--count", "0"}, "--count takes 1 to 9"},       // out of range
      {{"--count", "3x"}, "--count takes 1 to 9"},      // not whole
      {{"--name"}, "--name needs a name"},
      {{"--loud"}, "unknown option --loud"},
      {{"a", "b", "c"}, "unexpected argument c"},
      {{"--", "a"}, "unknown option --"},               // only a command with a rest ends options so
      {{"-x", "a"}, nullptr},                            // one dash is an operand, as a file may be named
  };
  for (const Case& c : cases) {
    Taken t;
    const auto problem = ParseCommandLine(kPlain, c.Args, t);
    EXPECT_EQ(problem.value_or("taken"), c.Problem ? c.Problem : "taken") << c.Args[0];
  }
  Taken t;
  ASSERT_FALSE(ParseCommandLine(kPlain, {"a", "--count", "3", "--quiet", "b"}, t));
  EXPECT_EQ(t.Count, 3);
  EXPECT_TRUE(t.Quiet);
  EXPECT_EQ(t.Operands, (std::vector<std::string>{"a", "b"}));
}

TEST(ToolOptions, ValuesAreReadButKeptAsGivenAndTheRestIsHandedOverWhole) {
  Taken t;
  // After -- nothing is read as an option or passed through Shout, so Count stays 0 and --help is
  // plain text.
  ASSERT_FALSE(ParseCommandLine(kWithRest, {"--name", "café", "in", "--", "--count", "x", "--help"}, t));
  EXPECT_EQ(t.Name, "CAFé");
  EXPECT_EQ(t.NameAsGiven, "café");
  EXPECT_EQ(t.Operands, (std::vector<std::string>{"IN"}));
  EXPECT_EQ(t.Rest, (std::vector<std::string>{"--count", "x", "--help"}));
  EXPECT_EQ(t.Count, 0);
}

TEST(ToolOptions, HelpHasALineForEachOptionInAColumnWrappedWithinAHundred) {
  constexpr OptionRow<Taken> rows[] = {
      kRows[0],
      {"--a-very-long-option-name", "VALUE", "below it", "", nullptr},
      {"--wordy", nullptr,
       "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen", "",
       nullptr},
      {"--unbroken", nullptr, "http://example.invalid/a/path/far/longer/than/the/column/is/wide/and/with/no/blank", "",
       nullptr},
  };
  // Rows with a null function will do here, since making the help stores no values.
  const CommandTable<Taken> command{"plain [options] IN OUT", "  About it.\n", rows, TakeTwo};
  // Descriptions start after 30 characters. The long option with its value takes 35, so its text
  // moves to the next line. Up to twelve the wordy line has 92 characters, and thirteen with its
  // blank would make 101. A word without blanks is never split, even past the limit.
  EXPECT_EQ(CommandHelp(command),
            "lumora plain [options] IN OUT\n"
            "  About it.\n"
            "    --count N                 how many, from 1 to 9\n"
            "    --a-very-long-option-name VALUE\n"
            "                              below it\n"
            "    --wordy                   one two three four five six seven eight nine ten eleven twelve\n"
            "                              thirteen fourteen fifteen sixteen\n"
            "    --unbroken                http://example.invalid/a/path/far/longer/than/the/column/is/wide/and/with/no/blank\n");
}

}  // namespace
}  // namespace lumora
