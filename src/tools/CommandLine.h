// A command's options as a table, as the settings keys are: each row the option's name, its
// argument, its line of help and what it sets. The parser and the help are read from the rows,
// so a new option is one row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/Options.h"

namespace lumora {

struct OptionValue {
  std::string Text;  // as the command reads it
  std::string Raw;   // as it was given, for handing on to another command
};

template <class Into>
struct OptionRow {
  const char* Name;      // "--interval"
  const char* Argument;  // "SECONDS"; nullptr for a switch
  const char* Help;      // its line of help
  const char* Problem;   // said when the value is missing or refused
  bool (*Set)(Into&, const OptionValue&);
};

template <class Into>
struct CommandTable {
  const char* Usage;  // "record SAVER_OR_DATA_FILE [options] OUT"
  const char* About;  // lines of help, each begun with two blanks
  std::span<const OptionRow<Into>> Options;
  // An argument that is not an option, in the order given; false when it is one too many.
  bool (*Operand)(Into&, const OptionValue&);
  // When set, "--" ends the options and what follows is handed over whole.
  void (*Rest)(Into&, std::vector<std::string>) = nullptr;
  // How a value is read from the command line; as given unless set.
  std::string (*Read)(const std::string&) = nullptr;
};

// The error to say, or nothing when every argument was taken.
template <class Into>
std::optional<std::string> ParseCommandLine(const CommandTable<Into>& command, const std::vector<std::string>& args,
                                            Into& into) {
  const auto read = [&](const std::string& raw) { return OptionValue{command.Read ? command.Read(raw) : raw, raw}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--" && command.Rest) {
      command.Rest(into, std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
      break;
    }
    const bool isOption = a.size() > 1 && a[0] == '-' && a[1] == '-';
    if (!isOption) {
      if (!command.Operand(into, read(a))) return "unexpected argument " + a;
      continue;
    }
    const auto row = std::find_if(command.Options.begin(), command.Options.end(),
                                  [&](const OptionRow<Into>& r) { return a == r.Name; });
    if (row == command.Options.end()) return "unknown option " + a;
    OptionValue value;
    if (row->Argument) {
      if (i + 1 >= args.size()) return std::string(row->Problem);
      value = read(args[++i]);
    }
    if (!row->Set(into, value)) return std::string(row->Problem);
  }
  return std::nullopt;
}

// "lumora USAGE\n", the lines about it, then each option with its help in a column of its own
// (below an option too wide for its column), wrapped at a blank within 100 characters.
template <class Into>
std::string CommandHelp(const CommandTable<Into>& command) {
  constexpr size_t kColumn = 30, kWidth = 100;
  std::string text = std::string("lumora ") + command.Usage + "\n" + command.About;
  for (const OptionRow<Into>& row : command.Options) {
    std::string line = std::string("    ") + row.Name;
    if (row.Argument) line += std::string(" ") + row.Argument;
    if (line.size() + 2 > kColumn) {
      text += line + "\n";
      line.clear();
    }
    for (std::string_view help = row.Help; !help.empty();) {
      line.resize(kColumn, ' ');
      size_t cut = help.size();
      if (kColumn + cut > kWidth) cut = std::min(help.rfind(' ', kWidth - kColumn), help.size());
      text += line + std::string(help.substr(0, cut)) + "\n";
      help.remove_prefix(std::min(help.size(), cut + 1));
      line.clear();
    }
  }
  return text;
}

// Setters that rows share.
inline bool SetWhole(const OptionValue& v, int lo, int hi, int& into) {
  const auto n = ParseWhole(v.Text, static_cast<uint64_t>(lo), static_cast<uint64_t>(hi));
  if (n) into = static_cast<int>(*n);
  return n.has_value();
}

// One of the words, as its place in the list.
inline bool SetChoice(const OptionValue& v, std::initializer_list<const char*> words, int& into) {
  int at = 0;
  for (const char* w : words) {
    if (v.Text == w) {
      into = at;
      return true;
    }
    ++at;
  }
  return false;
}

// One of two words: whether it was the second.
inline bool SetEither(const OptionValue& v, const char* no, const char* yes, bool& into) {
  if (v.Text != no && v.Text != yes) return false;
  into = v.Text == yes;
  return true;
}

// --seed K, of the commands whose styles draw at random.
template <class Into, uint32_t Into::*Seed>
constexpr OptionRow<Into> SeedOption() {
  return {"--seed", "K", "the seed of what is drawn at random, from 0 to 4294967295 (1)",
          "--seed takes a whole number from 0 to 4294967295", [](Into& o, const OptionValue& v) {
            const auto seed = ParseSeed(v.Text);
            if (seed) o.*Seed = *seed;
            return seed.has_value();
          }};
}

}  // namespace lumora
