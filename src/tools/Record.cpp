/*
 * Plays a show without a display and writes what it paints as frames. The command first checks the
 * memory file, the data file and the list of pictures, and opens the output only then. It connects
 * a surface and its driver to a virtual host, and a loop advances the host's time while the tick
 * callback takes a frame from the surface at fixed steps. Afterwards the callbacks into local
 * objects are removed, the deck is saved and the output is finished.
 */
#include "tools/Record.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/Platform.h"
#include "settings/SaverData.h"
#include "settings/Text.h"
#include "show/PictureDeck.h"
#include "system/Timer.h"
#include "slideshow/Random.h"
#include "show/RunLumorascreen.h"
#include "tools/CommandLine.h"
#include "tools/FrameOutput.h"
#include "tools/Inspect.h"
#include "tools/VirtualHost.h"

namespace lumora {

namespace {

constexpr int kFrameMs = 40;  // 25 frames a second

struct RecordOptions {
  std::optional<std::string> builderFolder, input, output, state;
  int width = 800, height = 600, seconds = 20;
  uint32_t seed = 1, dpi = 96;
};

constexpr OptionRow<RecordOptions> kRecordOptions[] = {
    {"--size", "WxH", "the frames' size, from 16x16 to 7680x4320 (800x600)",
     "--size takes WIDTHxHEIGHT, from 16x16 to 7680x4320",
     [](RecordOptions& o, const OptionValue& v) { return ParseSize(v.Text, 16, 16, 7680, 4320, o.width, o.height); }},
    {"--seconds", "N", "how long, from 1 to 3600 (20)", "--seconds takes a number from 1 to 3600",
     [](RecordOptions& o, const OptionValue& v) {
       // The range is checked before the value is stored, here and for --dpi, where it also keeps
       // a negative number out of an unsigned field.
       const std::optional<int32_t> n = ParseDecimal(v.Text);
       if (!n || *n < 1 || *n > 3600) return false;
       o.seconds = *n;
       return true;
     }},
    {"--dpi", "N", "the dots an inch of the screen recorded, from 48 to 960: captions' points in its pixels (96)",
     "--dpi takes a number from 48 to 960",
     [](RecordOptions& o, const OptionValue& v) {
       const std::optional<int32_t> n = ParseDecimal(v.Text);
       if (!n || *n < 48 || *n > 960) return false;
       o.dpi = static_cast<uint32_t>(*n);
       return true;
     }},
    SeedOption<RecordOptions, &RecordOptions::seed>(),
    {"--builder-folder", "DIR", "where a saver run from its builder looks for its data file",
     "--builder-folder needs a folder",
     [](RecordOptions& o, const OptionValue& v) { return (o.builderFolder = v.Text).has_value(); }},
    {"--state", "FILE", "the show's memory of what it has shown, read and written as the saver's (none unless given)",
     "--state needs a file", [](RecordOptions& o, const OptionValue& v) { return (o.state = v.Text).has_value(); }},
};

constexpr CommandTable<RecordOptions> kRecordCommand{
    "record SAVER_OR_DATA_FILE [options] OUT",
    "  The show played on a virtual clock, without a display, into BMP frames (OUT a folder) or a\n"
    "  .gif. Says which pictures could not be shown and why.\n",
    kRecordOptions, [](RecordOptions& o, const OptionValue& v) {
      // next refers to the field still to be filled, so the first plain argument becomes input and
      // the second output; a third finds output taken and is refused.
      std::optional<std::string>& next = !o.input ? o.input : o.output;
      if (next) return false;
      next = v.Text;
      return true;
    }};

}  // namespace

std::string RecordHelp() { return CommandHelp(kRecordCommand); }

int RecordCommand(const std::vector<std::string>& args) {
  RecordOptions o;
  if (auto e = ParseCommandLine(kRecordCommand, args, o)) return Fail(*e);
  if (!o.input || !o.output) return Fail("usage: lumora record SAVER_OR_DATA_FILE [options] OUT");
  // A data file stands for the saver beside it.
  std::string saver = FullPath(*o.input);
  // Trip.002 becomes Trip.scr. The size test keeps the subtraction from going below zero on a
  // short path.
  if (saver.size() > 4 && SameText(saver.substr(saver.size() - 4), ".002")) saver = saver.substr(0, saver.size() - 4) + ".scr";
  auto files = MakeFileSystem();
  if (o.state) {
    // Only a memory is ever replaced: a mistyped path must not cost the file it names.
    const std::string path = FullPath(*o.state);
    bool longer = false;
    const std::optional<std::string> head = files->ReadFilePrefix(path, 4, longer);
    // A folder, a device or a pipe is there too, though no file to read.
    std::error_code ec;
    const bool there = head || files->FolderExists(path) ||
                       std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())), ec);
    // A path with nothing there passes, and so does an empty file. Something that exists but could
    // not be read as a file, such as a folder, is refused, and so is content whose first four
    // bytes IsDeckMemory does not accept.
    if (there && (!head || (!head->empty() && !IsDeckMemory(*head))))
      return Fail("--state " + *o.state +
                  ": the file is not a show's memory, and would be replaced: give a new file (nothing was written)");
  }
  auto registry = MakeRegistry();
  auto text = MakeTextRenderer();
  auto platformPictures = MakePlatformPictures();
  SaverData data;
  LoadSaverData(data, saver, *files, *registry, o.builderFolder);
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
  std::unique_ptr<FrameOutput> sink = OpenFrameOutput(*o.output, o.width, o.height, kFrameMs, true, error);
  if (!sink) return Fail(error);

  // The show exactly as a window runs it, on a virtual clock: frames are timed in place.
  VirtualHost host;
  // The value comes from virtual time and the seed, not from the real clock, so the same seed
  // gives the same value at the same moment. The multiplier is odd, so two different seeds cannot
  // give the same value at one moment.
  SetRandomClock([&host, seed = o.seed] { return static_cast<uint32_t>(host.Now()) ^ (seed * 2654435761u); });
  TLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetBounds(0, 0, o.width, o.height);
  surface.SetDpi(o.dpi);
  surface.SetThreaded(false);
  surface.SetPictureServices(files.get(), text.get(), platformPictures.get());
  std::shared_ptr<PictureDeck> deck;
  // Unless there is a state file and the show is set to remember its order, deck stays null and
  // the driver is given none.
  if (o.state && data.Settings.RememberOrder != 0) {
    deck = PictureDeck::Shuffled(data.Settings.Pictures.Items());
    deck->Remember(*files, FullPath(*o.state), ShowHash(data.Location.DataFilePath));
  }
  TRunLumorascreen driver(surface, host.MakeTimer(), data, *files, false, nullptr, deck);
  surface.Paint();
  bool ok = true, shown = false;
  // Starts at a count that host.Paints() will not have, so the first frame goes to Add; Repeat
  // needs a frame before it.
  uint64_t paints = UINT64_MAX;
  // The show's clock runs as many times as fast as the recording's as it does in the saver.
  const uint64_t rate = TestClockRate(), frameMs = kFrameMs * rate;
  host.OnTick = [&](uint64_t now) {
    // Noted before the frame test, so that a picture seen only between two frames counts too.
    shown = shown || (surface.Picture().HasGraphic() && !surface.Picture().Graphic->Empty());
    // At rate 1 a frame falls on each multiple of 40 ms, at rate 10 on each multiple of 400. After
    // a failed write ok stays false and nothing more is added.
    if (now % frameMs != 0 || !ok) return;
    // Unpainted since the last frame, the frame is that one again.
    ok = host.Paints() == paints ? sink->Repeat() : sink->Add(surface.PaintBuffer());
    paints = host.Paints();
  };
  while (host.Now() < static_cast<uint64_t>(o.seconds) * 1000 * rate && ok) host.Advance(1);
  host.OnTick = nullptr;
  // The random clock is kept outside this function, and its lambda refers to host, which ends with
  // it.
  SetRandomClock(nullptr);
  // The memory is saved even if the frames could not be written.
  if (deck) deck->Save();
  if (!ok || !sink->Finish()) return Fail("cannot write " + *o.output);
  // The output is finished by now, but a recording of the background alone still ends with the
  // failure code.
  if (!shown) {
    const size_t n = data.Settings.Pictures.Count();
    return Fail(n == 1 ? std::string("the show's one picture could not be loaded: the recording shows the background only")
                       : "none of the show's " + std::to_string(n) +
                             " pictures could be loaded: the recording shows the background only");
  }
  return 0;
}

}  // namespace lumora
