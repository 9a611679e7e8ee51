// The `lumora` tool: the saver's core, for authors and tests, without a screen.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "slideshow/Bitmap.h"
#include "tools/Inspect.h"
#include "tools/MakeShow.h"
#include "tools/Record.h"
#include "tools/Render.h"

namespace {

// Each command's help, as `lumora COMMAND --help` prints it; `lumora help` prints them all.
struct CommandHelp {
  const char* Command;
  const char* Text;
};
constexpr CommandHelp kHelp[] = {
    {"inspect",
     "usage: lumora inspect [--builder-folder DIR] [--no-check] SAVER_PATH [-- ARG...]\n"
     "  Prints, as JSON, what the saver at SAVER_PATH started with ARG... would load, and which of its\n"
     "  pictures could not be shown and why (each decoded at a small scale; not with --no-check).\n"},
    {"render-frame",
     "       lumora render-frame --style N --progress P [--step S] [--seed K] OLD.bmp NEW.bmp OUT.bmp\n"
     "  One frame of transition style N at Progress P from OLD to NEW (24-bit BMPs of one size).\n"},
    {"render-transition",
     "       lumora render-transition --style N [--step S] [--reverse] [--seed K] OLD.bmp NEW.bmp OUT\n"
     "  The whole run into numbered BMP frames in folder OUT, or an animation if OUT ends in .gif.\n"},
    {"record",
     "       lumora record SAVER_OR_DATA_FILE [--size WxH] [--seconds N] [--seed K] [--builder-folder DIR] OUT\n"
     "  The show played on a virtual clock, without a display, into BMP frames (OUT a folder) or a\n"
     "  .gif (--size from 16x16 to 7680x4320, 800x600 unless given; --seconds 1 to 3600, 20 unless\n"
     "  given). Says which pictures could not be shown and why.\n"},
    {"make-show",
     "       lumora make-show --name NAME --pictures DIR [--pictures DIR...] [--music DIR] [options] OUT\n"
     "  A show folder OUT, ready to install on Windows: NAME.scr (a copy of the saver), NAME.002\n"
     "  and copies of the pictures and music in OUT/Pictures and OUT/Music. Options:\n"
     "    --subfolders              take the folders' subfolders too\n"
     "    --author TEXT  --exit-message TEXT (a line break as a new line)\n"
     "    --interval SECONDS (1-1000, 6)  --speed 1-5 (1 fastest, 3)  --order random|list (random)\n"
     "    --picture-size shrink|fill (shrink: only larger pictures are scaled down)\n"
     "    --captions none|below|above|bottom|top (none)  --caption-extensions\n"
     "    --captions-from names|metadata (names: the file names; metadata: each photo's own\n"
     "                              description or date, else its name; bottom unless --captions)\n"
     "    --font NAME (Arial)  --font-size POINTS (20)  --background RRGGBB (000000)\n"
     "    --exit-on mouse|click|key|escape (click: a click or a key)  --transitions 1-20,25 (all)\n"
     "    --link                    entries name the original files instead of copies\n"
     "    --64-bit                  the 64-bit saver (32-bit unless given)  --saver PATH\n"
     "    --replace                 write into an existing OUT  --preview OUT.gif (its first 10 s)\n"},
};
constexpr const char* kHelpEnd =
    "       lumora help | --help | COMMAND --help      lumora --version\n"
    "\n"
    "--seed K: 0 to 4294967295 (1 unless given). Frame folders get frame-00000.bmp, frame-00001.bmp,\n"
    "...: uncompressed, width x height x 3 bytes each (a 20-second record at 800x600, 25 frames a\n"
    "second: 500 frames, 720 MB). A folder that holds other files is refused; frames of an earlier\n"
    "run in it are replaced. Every output is opened before the work starts.\n";

void PrintHelp(FILE* to, const char* command) {
  for (const CommandHelp& h : kHelp) {
    if (command && std::strcmp(command, h.Command) != 0) continue;
    const char* text = h.Text;
    // A command's help alone begins as the whole help does.
    if (command && std::strncmp(text, "usage: ", 7) != 0) {
      while (*text == ' ') ++text;
      std::fputs("usage: ", to);
    }
    std::fputs(text, to);
  }
  if (!command) std::fputs(kHelpEnd, to);
}

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "lumora: %s\n", problem);
  PrintHelp(stderr, nullptr);
  return 2;
}

int Inspect(const std::vector<std::string>& argv) {
  std::optional<std::string> builderFolder;
  std::optional<std::string> saverPath;
  std::vector<std::string> saverArgs;
  bool check = true;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      saverArgs.assign(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
      break;
    }
    if (a == "--builder-folder") {
      if (i + 1 >= argv.size()) return Usage("--builder-folder needs a folder");
      builderFolder = argv[++i];
    } else if (a == "--no-check") {
      check = false;
    } else if (!saverPath && !(a.size() > 1 && a[0] == '-' && a[1] == '-')) {
      saverPath = a;
    } else {
      return Usage(("unexpected argument " + a).c_str());
    }
  }
  if (!saverPath) return Usage("inspect needs the path of a saver");
  auto files = lumora::MakeFileSystem();
  auto registry = lumora::MakeRegistry();
  auto pictures = lumora::MakePlatformPictures();
  std::string report = lumora::InspectSaver(lumora::FullPath(*saverPath), saverArgs, *files, *registry,
                                            builderFolder, pictures.get(), check);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(nullptr);
  lumora::SetPixelAddressSpace(lumora::AddressSpaceBytes());
  std::vector<std::string> rest(argv + 2, argv + argc);
  const auto asks = [&](const char* a, const char* b) {
    return std::strcmp(argv[1], a) == 0 || std::strcmp(argv[1], b) == 0;
  };
  if (asks("help", "--help") || asks("-h", "-?") ||
      std::find_if(rest.begin(), std::find(rest.begin(), rest.end(), "--"),  // not the saver's own
                   [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
          std::find(rest.begin(), rest.end(), "--")) {
    const bool known = std::any_of(std::begin(kHelp), std::end(kHelp),
                                   [&](const CommandHelp& h) { return std::strcmp(argv[1], h.Command) == 0; });
    PrintHelp(stdout, known ? argv[1] : nullptr);
    return 0;
  }
  if (asks("--version", "version")) {
    std::printf("lumora %s\n", LUMORA_VERSION);
    return 0;
  }
  if (std::strcmp(argv[1], "inspect") == 0) return Inspect(rest);
  if (std::strcmp(argv[1], "record") == 0) return lumora::RecordCommand(rest);
  if (std::strcmp(argv[1], "make-show") == 0) return lumora::MakeShowCommand(rest);
  if (std::strcmp(argv[1], "render-frame") == 0) return lumora::RenderFrameCommand(rest);
  if (std::strcmp(argv[1], "render-transition") == 0) return lumora::RenderTransitionCommand(rest);
  return Usage(("unknown command " + std::string(argv[1])).c_str());
}
