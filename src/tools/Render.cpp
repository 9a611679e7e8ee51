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
#include "tools/Options.h"

namespace lumora {

namespace {

struct Options {
  std::optional<int32_t> style, progress;
  int32_t step = 4;
  uint32_t seed = 1;
  bool reverse = false;
  std::vector<std::string> files;
};

// Parses the shared options; an error message, or nothing when all is well.
std::optional<std::string> Parse(const std::vector<std::string>& args, bool withProgress, Options& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto number = [&](int32_t lo, int32_t hi) -> std::optional<int32_t> {
      if (i + 1 >= args.size()) return std::nullopt;
      std::optional<int32_t> v = ParseDecimal(args[++i]);
      if (!v || *v < lo || *v > hi) return std::nullopt;
      return v;
    };
    if (a == "--style") {
      if (!(o.style = number(0, 127))) return "--style takes a style number from 0 to 127";
    } else if (a == "--progress" && withProgress) {
      if (!(o.progress = number(0, 100))) return "--progress takes a value from 0 to 100";
    } else if (a == "--step") {
      auto v = number(1, 100);
      if (!v) return "--step takes a value from 1 to 100";
      o.step = *v;
    } else if (a == "--seed") {
      std::optional<uint32_t> v = i + 1 < args.size() ? ParseSeed(args[++i]) : std::nullopt;
      if (!v) return std::string("--seed takes a whole number ") + kSeedRange;
      o.seed = *v;
    } else if (a == "--reverse" && !withProgress) {
      o.reverse = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      return "unknown option " + a;
    } else {
      o.files.push_back(a);
    }
  }
  if (!o.style) return "--style is required";
  if (withProgress && !o.progress) return "--progress is required";
  if (o.files.size() != 3) return "expected OLD.bmp NEW.bmp and an output";
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot read " + path;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return std::nullopt;
}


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
  if (auto e = Parse(args, true, o)) return Fail(*e);
  Bitmap old, next;
  if (auto e = LoadPair(o, old, next)) return Fail(*e);
  std::ofstream out(o.files[2], std::ios::binary | std::ios::trunc);  // before the work
  if (!out) return Fail("cannot write " + o.files[2]);
  Bitmap screen(old.Width(), old.Height());
  if (*o.style == 0) {
    // Style 0 has no effect of its own: without a handler the frame is a cut to NEW.
    screen = next;
  } else {
    FrameRenderer renderer;
    renderer.Random.Seed(o.seed);
    renderer.Render(screen, old, next, *o.style, *o.progress, o.step);
  }
  out << WriteBmp24(screen);
  out.close();
  if (!out) return Fail("cannot write " + o.files[2]);
  return 0;
}

int RenderTransitionCommand(const std::vector<std::string>& args) {
  Options o;
  if (auto e = Parse(args, false, o)) return Fail(*e);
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
  surface.OnProgress = [&](TCustomLumorascreen& s) { ok = ok && output->Add(s.ScreenBuffer()); };
  surface.SetStyle(static_cast<uint8_t>(*o.style));
  surface.SetStep(static_cast<uint16_t>(o.step));
  surface.SetReverse(o.reverse);
  surface.SetPicture({next});
  surface.Animate();
  if (!ok || !output->Finish()) return Fail("cannot write " + o.files[2]);
  return 0;
}

}  // namespace lumora
