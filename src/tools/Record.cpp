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
#include "tools/ImageFiles.h"
#include "tools/VirtualHost.h"

namespace lumora {

namespace {

constexpr int kFrameMs = 40;  // 25 frames a second

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumora: %s\n", message.c_str());
  return 2;
}

// Frames go out as they come; a frame that repeats the one before only lengthens it.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool Add(const Bitmap& frame) = 0;
  virtual bool Finish() = 0;
};

class GifSink final : public FrameSink {
 public:
  GifSink(const std::string& path, int w, int h)
      : out_(path, std::ios::binary | std::ios::trunc), writer_(bytes_, w, h) {}
  bool Add(const Bitmap& frame) override {
    if (last_ && last_->SameContent(frame)) {
      held_ += kFrameMs;
      return true;
    }
    Flush();
    last_ = frame;
    held_ = kFrameMs;
    return true;
  }
  bool Finish() override {
    Flush();
    writer_.Finish();
    Drain();
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  // Encoded frames go to the file at once, so memory does not grow with the show.
  void Drain() {
    out_ << bytes_;
    bytes_.clear();
  }
  void Flush() {
    if (last_) writer_.Add(*last_, held_, true);
    Drain();
  }
  std::ofstream out_;
  std::string bytes_;
  AnimatedGifWriter writer_;
  std::optional<Bitmap> last_;
  int held_ = 0;
};

class BmpSink final : public FrameSink {
 public:
  explicit BmpSink(std::string folder) : folder_(std::move(folder)) {}
  bool Add(const Bitmap& frame) override {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.bmp", count_++);
    std::ofstream out((std::filesystem::path(folder_) / name).string(), std::ios::binary | std::ios::trunc);
    out << WriteBmp24(frame);
    return static_cast<bool>(out);
  }
  bool Finish() override { return true; }

 private:
  std::string folder_;
  int count_ = 0;
};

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
      if (!v || std::sscanf(v->c_str(), "%dx%d", &width, &height) != 2 || width < 16 || height < 16 ||
          width > 7680 || height > 4320)
        return Fail("--size takes WIDTHxHEIGHT, from 16x16 to 7680x4320");
    } else if (a == "--seconds") {
      auto v = value();
      std::optional<int32_t> n = v ? ParseDecimal(*v) : std::nullopt;
      if (!n || *n < 1 || *n > 3600) return Fail("--seconds takes a number from 1 to 3600");
      seconds = *n;
    } else if (a == "--seed") {
      auto v = value();
      std::optional<int32_t> n = v ? ParseDecimal(*v) : std::nullopt;
      if (!n || *n < 0) return Fail("--seed takes a whole number");
      seed = static_cast<uint32_t>(*n);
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

  std::unique_ptr<FrameSink> sink;
  const bool gif = output->size() > 4 && SameText(output->substr(output->size() - 4), ".gif");
  if (gif) {
    sink = std::make_unique<GifSink>(*output, width, height);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(*output, ec);
    if (ec) return Fail("cannot make the folder " + *output);
    sink = std::make_unique<BmpSink>(*output);
  }

  // The show exactly as a window runs it, on a virtual clock: frames are timed in place.
  VirtualHost host;
  SeedRandom(seed);
  SetRandomClock([&host, seed] { return static_cast<uint32_t>(host.Now()) ^ (seed * 2654435761u); });
  TLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetBounds(0, 0, width, height);
  surface.SetThreaded(false);
  surface.SetPictureServices(files.get(), text.get(), platformPictures.get());
  TRunLumorascreen driver(surface, host.MakeTimer(), data, *files, false);
  surface.Paint();
  bool ok = true;
  host.OnTick = [&](uint64_t now) {
    if (now % kFrameMs == 0 && ok) ok = sink->Add(surface.PaintBuffer());
  };
  while (host.Now() < static_cast<uint64_t>(seconds) * 1000 && ok) host.Advance(1);
  host.OnTick = nullptr;
  SetRandomClock(nullptr);
  if (!ok || !sink->Finish()) return Fail("cannot write " + *output);
  return 0;
}

}  // namespace lumora
