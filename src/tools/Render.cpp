/*
 * Draws a transition between two BMP pictures of one size, either one frame at a given progress or
 * the whole run. Both commands share the options, the parsing and the loading, and differ in how
 * they draw: the single frame comes straight from a FrameRenderer, while the run is played on a
 * surface that hands its steps to a callback. A problem on the way ends the command with a message
 * and the code from Fail.
 */
#include "tools/Render.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "settings/Text.h"
#include "slideshow/FrameRenderer.h"
#include "slideshow/Random.h"
#include "tools/HeadlessHost.h"
#include "tools/FrameOutput.h"
#include "tools/ImageFiles.h"
#include "tools/CommandLine.h"

namespace lumora {

namespace {

// style and progress are optional because 0 is a valid value for both, so it cannot stand for a
// missing one.
struct Options {
  std::optional<int32_t> style, progress;
  int32_t step = 4;
  uint32_t seed = 1;
  bool reverse = false;
  std::vector<std::string> files;
};

bool SetDecimal(const OptionValue& v, int32_t lo, int32_t hi, std::optional<int32_t>& into) {
  const std::optional<int32_t> n = ParseDecimal(v.Text);
  if (!n || *n < lo || *n > hi) return false;
  into = n;
  return true;
}

constexpr OptionRow<Options> kStyle{"--style", "N", "the transition style, from 0 to 127 (required)",
                                    "--style takes a style number from 0 to 127",
                                    [](Options& o, const OptionValue& v) { return SetDecimal(v, 0, 127, o.style); }};
constexpr OptionRow<Options> kProgress{
    "--progress", "P", "how far the transition is, from 0 to 100 (required)", "--progress takes a value from 0 to 100",
    [](Options& o, const OptionValue& v) { return SetDecimal(v, 0, 100, o.progress); }};
constexpr OptionRow<Options> kStep{"--step", "S", "progress from one frame to the next, from 1 to 100 (4)",
                                   "--step takes a value from 1 to 100", [](Options& o, const OptionValue& v) {
                                     // step is a plain number with a default, so the value goes
                                     // through a local optional and the default survives a
                                     // refusal.
                                     std::optional<int32_t> step;
                                     if (!SetDecimal(v, 1, 100, step)) return false;
                                     o.step = *step;
                                     return true;
                                   }};
constexpr OptionRow<Options> kReverse{"--reverse", nullptr, "the style's reverse run", nullptr,
                                      [](Options& o, const OptionValue&) { return o.reverse = true; }};
constexpr OptionRow<Options> kSeed = SeedOption<Options, &Options::seed>();
constexpr OptionRow<Options> kFrameOptions[] = {kStyle, kProgress, kStep, kSeed};
constexpr OptionRow<Options> kTransitionOptions[] = {kStyle, kStep, kReverse, kSeed};

// Takes any number of files; Parse does the counting afterwards.
bool TakeFile(Options& o, const OptionValue& v) {
  o.files.push_back(v.Text);
  return true;
}

constexpr CommandTable<Options> kFrameCommand{
    "render-frame --style N --progress P [options] OLD.bmp NEW.bmp OUT.bmp",
    "  One frame of transition style N at Progress P from OLD to NEW (24-bit BMPs of one size).\n", kFrameOptions,
    TakeFile};
constexpr CommandTable<Options> kTransitionCommand{
    "render-transition --style N [options] OLD.bmp NEW.bmp OUT",
    "  The whole run into numbered BMP frames in folder OUT, or an animation if OUT ends in .gif.\n",
    kTransitionOptions, TakeFile};

// An error message, or nothing when all is well.
std::optional<std::string> Parse(const std::vector<std::string>& args, const CommandTable<Options>& command,
                                 Options& o) {
  if (auto e = ParseCommandLine(command, args, o)) return e;
  if (!o.style) return "--style is required";
  // The command is recognised by the address of its table. The transition has no --progress row,
  // so the test must not apply to it.
  if (&command == &kFrameCommand && !o.progress) return "--progress is required";
  if (o.files.size() != 3) return "expected OLD.bmp NEW.bmp and an output";
  return std::nullopt;
}

// An empty file is no error here: it yields an empty string and is left to ReadBmp24. Binary mode
// keeps Windows from translating line ends within the pixel bytes.
std::optional<std::string> ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return std::nullopt;
}


// Reads OLD, then NEW, and stops at the first problem. Both commands count on the equal size, as
// they take the size of the screen or the output from OLD alone.
std::optional<std::string> LoadPair(const Options& o, Bitmap& old, Bitmap& next) {
  for (auto [path, target] : {std::pair{o.files[0], &old}, {o.files[1], &next}}) {
    std::string bytes, error;
    if (auto e = ReadFile(path, bytes)) return e;
    if (!ReadBmp24(bytes, *target, error)) return path + ": " + error;
  }
  if (old.Width() != next.Width() || old.Height() != next.Height()) return "OLD and NEW differ in size";
  return std::nullopt;
}

}  // namespace

int RenderFrameCommand(const std::vector<std::string>& args) {
  Options o;
  if (auto e = Parse(args, kFrameCommand, o)) return Fail(*e);
  Bitmap old, next;
  if (auto e = LoadPair(o, old, next)) return Fail(*e);
  // Both pictures are in memory by now, so emptying OUT does not spoil the input even if it names
  // one of them.
  std::ofstream out(o.files[2], std::ios::binary | std::ios::trunc);  // before the work
  if (!out) return Fail("cannot write " + o.files[2]);
  Bitmap screen(old.Width(), old.Height());
  if (*o.style == 0) {
    // Style 0 has no effect of its own: without a handler the frame is a cut to NEW.
    screen = next;
  } else {
    FrameRenderer renderer;
    // Seeded before drawing, so that a style that uses chance gives the same frame for the same
    // seed.
    renderer.Random.Seed(o.seed);
    renderer.Render(screen, old, next, *o.style, *o.progress, o.step);
  }
  out << WriteBmp24(screen);
  // Closing writes out what is still buffered, so the test after it also catches a write that
  // fails at the very end, as on a full disk.
  out.close();
  if (!out) return Fail("cannot write " + o.files[2]);
  return 0;
}

std::string RenderFrameHelp() { return CommandHelp(kFrameCommand); }
std::string RenderTransitionHelp() { return CommandHelp(kTransitionCommand); }

int RenderTransitionCommand(const std::vector<std::string>& args) {
  Options o;
  if (auto e = Parse(args, kTransitionCommand, o)) return Fail(*e);
  Bitmap old, next;
  if (auto e = LoadPair(o, old, next)) return Fail(*e);
  std::string error;
  std::unique_ptr<FrameOutput> output = OpenFrameOutput(o.files[2], old.Width(), old.Height(), 30, false, error);
  if (!output) return Fail(error);

  // The run as a surface runs it: OLD on screen first (a cut), then the transition to NEW.
  HeadlessHost host;
  TCustomLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetThreaded(false);
  surface.Random().Seed(o.seed);
  surface.SetDelay(0);
  surface.SetStyle(0);
  surface.SetPicture({old});
  surface.Animate();
  bool ok = true;
  // Set only after the cut to OLD has run, so that the cut adds no frame of its own. Once an Add
  // fails, the && skips the writes for the rest of the run.
  surface.OnProgress = [&](TCustomLumorascreen& s) { ok = ok && output->Add(s.ScreenBuffer()); };
  // The casts lose nothing: parsing has limited the style to 127 and the step to 100.
  surface.SetStyle(static_cast<uint8_t>(*o.style));
  surface.SetStep(static_cast<uint16_t>(o.step));
  surface.SetReverse(o.reverse);
  surface.SetPicture({next});
  surface.Animate();
  if (!ok || !output->Finish()) return Fail("cannot write " + o.files[2]);
  return 0;
}

}  // namespace lumora
