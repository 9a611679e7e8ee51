#include "tools/Record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Platform.h"
#include "settings/SaverData.h"
#include "settings/Text.h"
#include "slideshow/Random.h"
#include "show/RunLumorascreen.h"
#include "tools/FrameOutput.h"
#include "tools/Inspect.h"
#include "tools/Options.h"
#include "tools/VirtualHost.h"

namespace lumora {

namespace {

constexpr int kFrameMs = 40;  // 25 frames a second

}  // namespace

int RecordCommand(const std::vector<std::string>& args) {
  std::optional<std::string> builderFolder, input, output;
  int width = 800, height = 600, seconds = 20;
  uint32_t seed = 1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--size") {
      auto v = value();
      if (!v || !ParseSize(*v, 16, 16, 7680, 4320, width, height))
        return Fail("--size takes WIDTHxHEIGHT, from 16x16 to 7680x4320");
    } else if (a == "--seconds") {
      auto v = value();
      std::optional<int32_t> n = v ? ParseDecimal(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 3600) return Fail("--seconds takes a number from 1 to 3600");
      seconds = *n;
    } else if (a == "--seed") {
      auto v = value();
      std::optional<uint32_t> n = v ? ParseSeed(*v) : std::nullopt;
      if (!n) return Fail(std::string("--seed takes a whole number ") + kSeedRange);
      seed = *n;
    } else if (a == "--builder-folder") {
      if (!(builderFolder = value())) return Fail("--builder-folder needs a folder");
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return Fail("unknown option " + a);
    } else if (!input) {
      input = a;
    } else if (!output) {
      output = a;
    } else {
      return Fail("unexpected argument " + a);
    }
  }
  if (!input || !output) return Fail("usage: lumora record SAVER_OR_DATA_FILE [options] OUT");

  // A data file stands for the saver beside it.
  std::string saver = FullPath(*input);
  if (saver.size() > 4 && SameText(saver.substr(saver.size() - 4), ".002")) saver = saver.substr(0, saver.size() - 4) + ".scr";
  auto files = MakeFileSystem();
  auto registry = MakeRegistry();
  auto text = MakeTextRenderer();
  auto platformPictures = MakePlatformPictures();
  SaverData data;
  LoadSaverData(data, saver, *files, *registry, builderFolder);
  if (!data.DataFile->WasRead()) return Fail("cannot read " + data.Location.DataFilePath);
  // What is wrong with the show is said before it plays; a show with nothing to show is not
  // recorded at all.
  if (data.DataFile->WasTruncated())
    std::fprintf(stderr, "lumora: %s is longer than a data file can be: only its first %zu MB were read\n",
                 data.Location.DataFilePath.c_str(), IniFile::kMaxReadBytes >> 20);
  if (!data.Dropped.empty())
    std::fprintf(stderr, "lumora: %zu media entries were left out (lumora inspect says which and why)\n",
                 data.Dropped.size());
  if (data.Settings.Pictures.Empty()) return Fail("the show has no usable pictures: nothing to record");
  ReportUnshowable(CheckPictures(data.Settings.Pictures.Items(), *files, platformPictures.get()));

  std::string error;
  std::unique_ptr<FrameOutput> sink = OpenFrameOutput(*output, width, height, kFrameMs, true, error);
  if (!sink) return Fail(error);

  // The show exactly as a window runs it, on a virtual clock: frames are timed in place.
  VirtualHost host;
  SetRandomClock([&host, seed] { return static_cast<uint32_t>(host.Now()) ^ (seed * 2654435761u); });
  TLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetBounds(0, 0, width, height);
  surface.SetThreaded(false);
  surface.SetPictureServices(files.get(), text.get(), platformPictures.get());
  TRunLumorascreen driver(surface, host.MakeTimer(), data, *files, false);
  surface.Paint();
  bool ok = true, shown = false;
  uint64_t paints = UINT64_MAX;
  host.OnTick = [&](uint64_t now) {
    shown = shown || (surface.Picture().HasGraphic() && !surface.Picture().Graphic->Empty());
    if (now % kFrameMs != 0 || !ok) return;
    // Unpainted since the last frame, the frame is that one again.
    ok = host.Paints() == paints ? sink->Repeat() : sink->Add(surface.PaintBuffer());
    paints = host.Paints();
  };
  while (host.Now() < static_cast<uint64_t>(seconds) * 1000 && ok) host.Advance(1);
  host.OnTick = nullptr;
  SetRandomClock(nullptr);
  if (!ok || !sink->Finish()) return Fail("cannot write " + *output);
  if (!shown) {
    const size_t n = data.Settings.Pictures.Count();
    return Fail(n == 1 ? std::string("the show's one picture could not be loaded: the recording shows the background only")
                       : "none of the show's " + std::to_string(n) +
                             " pictures could be loaded: the recording shows the background only");
  }
  return 0;
}

}  // namespace lumora
