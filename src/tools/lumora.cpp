// The `lumora` tool: the saver's core, for authors and tests, without a screen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "pictures/Libraries.h"
#include "platform/Platform.h"
#include "slideshow/Bitmap.h"
#include "tools/CommandLine.h"
#include "tools/Inspect.h"
#include "tools/MakeShow.h"
#include "tools/Record.h"
#include "tools/Render.h"

namespace {

using lumora::CommandTable;
using lumora::OptionRow;
using lumora::OptionValue;

// Filled in by the functions of the tables below while the command line is parsed; what is not
// given keeps the value it starts with here.
struct InspectOptions {
  std::optional<std::string> BuilderFolder, SaverPath, State;
  std::vector<std::string> SaverArgs;
  bool Check = true;
};

// The last entry of each row stores the value and returns whether it was accepted. An assignment
// yields the optional itself, so has_value() can be asked of it at once; !(o.Check = false) stores
// false and returns true.
constexpr OptionRow<InspectOptions> kInspectOptions[] = {
    {"--builder-folder", "DIR", "where a saver run from its builder looks for its data file",
     "--builder-folder needs a folder",
     [](InspectOptions& o, const OptionValue& v) { return (o.BuilderFolder = v.Text).has_value(); }},
    {"--no-check", nullptr, "leave the pictures unchecked", nullptr,
     [](InspectOptions& o, const OptionValue&) { return !(o.Check = false); }},
    {"--state", "FILE", "how many pictures of the remembered deck in FILE are still to come", "--state needs a file",
     [](InspectOptions& o, const OptionValue& v) { return (o.State = v.Text).has_value(); }},
};

constexpr CommandTable<InspectOptions> kInspectCommand{
    "inspect [options] SAVER_PATH [-- ARG...]",
    "  Prints, as JSON, what the saver at SAVER_PATH started with ARG... would load, and which of its\n"
    "  pictures could not be shown and why (each decoded at a small scale).\n",
    kInspectOptions,
    [](InspectOptions& o, const OptionValue& v) {
      // A second path is refused instead of replacing the first.
      if (o.SaverPath) return false;
      o.SaverPath = v.Text;
      return true;
    },
    [](InspectOptions& o, std::vector<std::string> rest) { o.SaverArgs = std::move(rest); }};

std::string InspectHelp() { return lumora::CommandHelp(kInspectCommand); }
// Declared ahead because the calls form a ring: Inspect calls Usage, which prints the help of
// kCommands, and that table holds Inspect.
int Usage(const char* problem);

// Returns 2 through Usage when the command line is wrong. Once the report is made it returns 0,
// even if the report names pictures that could not be shown.
int Inspect(const std::vector<std::string>& argv) {
  InspectOptions o;
  if (auto e = lumora::ParseCommandLine(kInspectCommand, argv, o)) return Usage(e->c_str());
  if (!o.SaverPath) return Usage("inspect needs the path of a saver");
  auto files = lumora::MakeFileSystem();
  auto registry = lumora::MakeRegistry();
  auto pictures = lumora::MakePlatformPictures();
  auto text = lumora::MakeTextRenderer();
  std::string report = lumora::InspectSaver(lumora::FullPath(*o.SaverPath), o.SaverArgs, *files, *registry,
                                            o.BuilderFolder, pictures.get(), text.get(), o.Check, o.State);
  // Written by length, not as a format string, so a '%' in a path or a zero byte comes out
  // unchanged.
  std::fwrite(report.data(), 1, report.size(), stdout);
  return 0;
}

struct Command {
  const char* Name;
  std::string (*Help)();
  int (*Run)(const std::vector<std::string>&);
};
// Both the dispatch in main and the help read this table, so a new row gives a command both. The
// help follows the order of the rows.
constexpr Command kCommands[] = {
    {"inspect", InspectHelp, Inspect},
    {"render-frame", lumora::RenderFrameHelp, lumora::RenderFrameCommand},
    {"render-transition", lumora::RenderTransitionHelp, lumora::RenderTransitionCommand},
    {"record", lumora::RecordHelp, lumora::RecordCommand},
    {"make-show", lumora::MakeShowHelp, lumora::MakeShowCommand},
};

constexpr const char* kHelpEnd =
    "       lumora help | --help | COMMAND --help      lumora --version\n"
    "\n"
    "Frame folders get frame-00000.bmp, frame-00001.bmp, ...: uncompressed, width x height x 3\n"
    "bytes each (a 20-second record at 800x600, 25 frames a second: 500 frames, 720 MB). A folder\n"
    "that holds other files is refused; frames of an earlier run in it are replaced. Every output is\n"
    "opened before the work starts.\n";

// One command's help, or all of them: the first usage line begins "usage: ", the others are
// indented to match.
void PrintHelp(FILE* to, const Command* only) {
  bool first = true;
  for (const Command& c : kCommands) {
    // Compares addresses, so only has to point into kCommands itself and not at a copy. Rows
    // passed over leave first as it is, and a single command's help still begins with "usage: ".
    if (only && only != &c) continue;
    // Seven blanks, the width of "usage: ".
    std::fputs(first ? "usage: " : "       ", to);
    std::fputs(c.Help().c_str(), to);
    first = false;
  }
  if (!only) std::fputs(kHelpEnd, to);
}

// Returns the exit status for a wrong command line, so callers can return its result directly.
// With null only the help is printed, all of it to stderr.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "lumora: %s\n", problem);
  PrintHelp(stderr, nullptr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  lumora::UseSystemCodePage();
  // Has to come before argv[1] is read and before rest is built: with no arguments, argv + 2 would
  // lie past argv + argc.
  if (argc < 2) return Usage(nullptr);
  lumora::SetPixelAddressSpace(lumora::AddressSpaceBytes());
  std::vector<std::string> rest(argv + 2, argv + argc);
  const auto asks = [&](const char* a, const char* b) {
    return std::strcmp(argv[1], a) == 0 || std::strcmp(argv[1], b) == 0;
  };
  // Stays null when the first argument is no command; PrintHelp then prints the help of all of
  // them.
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.Name) == 0) command = &c;
  // In "inspect a.scr -- --help" the --help is meant for the saver, so the search for it below
  // stops at the "--". Without a "--" this is the end and the whole line is searched.
  const auto saverArgs = std::find(rest.begin(), rest.end(), "--");  // not the tool's to read
  // Asked before the command runs, so "record --help" prints the help of record and does nothing
  // else.
  if (asks("help", "--help") || asks("-h", "-?") ||
      std::find_if(rest.begin(), saverArgs, [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
          saverArgs) {
    PrintHelp(stdout, command);
    return 0;
  }
  if (asks("--version", "version")) {
    std::printf("lumora %s\n%s", LUMORA_VERSION, lumora::PictureLibraries().c_str());
    return 0;
  }
  // The command gets the arguments after its name, and what it returns becomes the exit status.
  if (command) return command->Run(rest);
  return Usage(("unknown command " + std::string(argv[1])).c_str());
}
