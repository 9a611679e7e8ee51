#include "tools/FrameOutput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "settings/Text.h"
#include "tools/ImageFiles.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

class GifOutput final : public FrameOutput {
 public:
  GifOutput(std::ofstream out, int w, int h, int frameMs, bool dither)
      : out_(std::move(out)), writer_(bytes_, w, h), frameMs_(frameMs), dither_(dither) {}
  bool Add(const Bitmap& frame) override {
    if (last_ && last_->SameContent(frame)) {
      held_ += frameMs_;
      return true;
    }
    Flush();
    last_ = frame;
    held_ = frameMs_;
    return static_cast<bool>(out_);
  }
  bool Finish() override {
    Flush();
    writer_.Finish();
    Drain();
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  // Encoded frames go to the file at once, so memory does not grow with the run.
  void Drain() {
    out_ << bytes_;
    bytes_.clear();
  }
  void Flush() {
    if (last_) writer_.Add(*last_, held_, dither_);
    Drain();
  }
  std::ofstream out_;
  std::string bytes_;
  AnimatedGifWriter writer_;
  std::optional<Bitmap> last_;
  int frameMs_, held_ = 0;
  bool dither_;
};

class BmpFolderOutput final : public FrameOutput {
 public:
  explicit BmpFolderOutput(fs::path folder) : folder_(std::move(folder)) {}
  bool Add(const Bitmap& frame) override {
    std::ofstream out(folder_ / FrameName(count_++), std::ios::binary | std::ios::trunc);
    out << WriteBmp24(frame);
    return static_cast<bool>(out);
  }
  bool Finish() override { return true; }

  static std::string FrameName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.bmp", i);
    return name;
  }
  static bool IsFrameName(const std::string& name) {
    if (name.size() != 15 || name.compare(0, 6, "frame-") != 0 || name.compare(11, 4, ".bmp") != 0) return false;
    for (size_t i = 6; i < 11; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return true;
  }

 private:
  fs::path folder_;
  int count_ = 0;
};

}  // namespace

bool IsGifPath(const std::string& out) { return out.size() > 4 && SameText(out.substr(out.size() - 4), ".gif"); }

std::unique_ptr<FrameOutput> OpenFrameOutput(const std::string& out, int width, int height, int frameMs,
                                             bool dither, std::string& error) {
  if (IsGifPath(out)) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    if (!file) {
      error = "cannot write " + out;
      return nullptr;
    }
    return std::make_unique<GifOutput>(std::move(file), width, height, frameMs, dither);
  }
  std::error_code ec;
  const fs::path folder(out);
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    error = "cannot make the folder " + out;
    return nullptr;
  }
  // Our own frames of an earlier run go, so that none is left behind a shorter run; anything
  // else in the folder is the user's, and the folder is not ours to fill.
  std::vector<fs::path> earlier;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    if (!BmpFolderOutput::IsFrameName(e.path().filename().string())) {
      error = out + " holds other files than frames: give an empty or new folder";
      return nullptr;
    }
    earlier.push_back(e.path());
  }
  if (ec) {
    error = "cannot list the folder " + out;
    return nullptr;
  }
  for (const fs::path& p : earlier) fs::remove(p, ec);
  // A frame written and taken away again: the folder takes files.
  const fs::path probe = folder / BmpFolderOutput::FrameName(0);
  if (!std::ofstream(probe, std::ios::binary | std::ios::trunc)) {
    error = "cannot write into the folder " + out;
    return nullptr;
  }
  fs::remove(probe, ec);
  return std::make_unique<BmpFolderOutput>(folder);
}

}  // namespace lumora
