// The `lumora` tool: the saver's core, for authors and tests, without a screen.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tools/Inspect.h"
#include "tools/Record.h"
#include "tools/Render.h"

namespace {

constexpr const char* kUsage =
    "usage: lumora inspect [--builder-folder DIR] SAVER_PATH [-- ARG...]\n"
    "  Prints, as JSON, what the saver at SAVER_PATH started with ARG... would load.\n"
    "       lumora render-frame --style N --progress P [--step S] [--seed K] OLD.bmp NEW.bmp OUT.bmp\n"
    "  One frame of transition style N at Progress P from OLD to NEW (24-bit BMPs of one size).\n"
    "       lumora render-transition --style N [--step S] [--reverse] [--seed K] OLD.bmp NEW.bmp OUT\n"
    "  The whole run into numbered BMP frames in folder OUT, or an animation if OUT ends in .gif.\n"
    "       lumora record SAVER_OR_DATA_FILE [--size WxH] [--seconds N] [--seed K] [--builder-folder DIR] OUT\n"
    "  The show played on a virtual clock, without a display, into BMP frames or a .gif.\n";

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "lumora: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

int Inspect(const std::vector<std::string>& argv) {
  std::optional<std::string> builderFolder;
  std::optional<std::string> saverPath;
  std::vector<std::string> saverArgs;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      saverArgs.assign(argv.begin() + static_cast<std::ptrdiff_t>(i) + 1, argv.end());
      break;
    }
    if (a == "--builder-folder") {
      if (i + 1 >= argv.size()) return Usage("--builder-folder needs a folder");
      builderFolder = argv[++i];
    } else if (!saverPath && !(a.size() > 1 && a[0] == '-' && a[1] == '-')) {
      saverPath = a;
    } else {
      return Usage(("unexpected argument " + a).c_str());
    }
  }
  if (!saverPath) return Usage("inspect needs the path of a saver");
  auto files = lumora::MakeFileSystem();
  auto registry = lumora::MakeRegistry();
  std::string report = lumora::InspectSaver(lumora::FullPath(*saverPath), saverArgs, *files,
                                            *registry, builderFolder);
  std::fwrite(report.data(), 1, report.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(nullptr);
  std::vector<std::string> rest(argv + 2, argv + argc);
  if (std::strcmp(argv[1], "inspect") == 0) return Inspect(rest);
  if (std::strcmp(argv[1], "record") == 0) return lumora::RecordCommand(rest);
  if (std::strcmp(argv[1], "render-frame") == 0) return lumora::RenderFrameCommand(rest);
  if (std::strcmp(argv[1], "render-transition") == 0) return lumora::RenderTransitionCommand(rest);
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  return Usage(("unknown command " + std::string(argv[1])).c_str());
}
