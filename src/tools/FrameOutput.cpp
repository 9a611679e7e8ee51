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

// Each frame is written as it comes; its delay is set once the next different frame (or the
// end) says how long it shows. Only the frame being held is kept in memory, encoded.
class GifOutput final : public FrameOutput {
 public:
  GifOutput(std::ofstream out, int w, int h, int frameMs, bool dither)
      : out_(std::move(out)), writer_(bytes_, w, h), frameMs_(frameMs), dither_(dither) {}
  bool Add(const Bitmap& frame) override {
    const size_t held = bytes_.size();
    if (!writer_.Add(frame, frameMs_, dither_, true)) return Repeat();
    // The frame held until now ends where this one begins.
    if (held_ > 0) AnimatedGifWriter::SetDelay(bytes_, delayAt_, held_);
    out_.write(bytes_.data(), static_cast<std::streamsize>(held));
    bytes_.erase(0, held);
    delayAt_ = writer_.LastDelayAt() - held;
    held_ = frameMs_;
    return static_cast<bool>(out_);
  }
  bool Repeat() override {
    held_ += frameMs_;
    return static_cast<bool>(out_);
  }
  bool Finish() override {
    if (held_ > 0) AnimatedGifWriter::SetDelay(bytes_, delayAt_, held_);
    writer_.Finish();
    out_ << bytes_;
    bytes_.clear();
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  std::ofstream out_;
  std::string bytes_;  // what is not yet in the file: the held frame, encoded
  AnimatedGifWriter writer_;
  int frameMs_, held_ = 0;
  size_t delayAt_ = 0;
  bool dither_;
};

class BmpFolderOutput final : public FrameOutput {
 public:
  explicit BmpFolderOutput(fs::path folder) : folder_(std::move(folder)) {}
  bool Add(const Bitmap& frame) override {
    last_ = WriteBmp24(frame);
    return Write(last_);
  }
  bool Repeat() override { return last_.empty() || Write(last_); }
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
  bool Write(const std::string& bmp) {
    std::ofstream out(folder_ / FrameName(count_++), std::ios::binary | std::ios::trunc);
    out << bmp;
    return static_cast<bool>(out);
  }
  fs::path folder_;
  std::string last_;  // the frame added last, as written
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
  // A name with another extension is a file asked for in a kind not written here (show.mp4),
  // not a folder to fill with frames.
  const std::string ext = folder.filename().extension().string();
  if (!ext.empty() && ext != "." && !fs::is_directory(folder, ec)) {
    error = "cannot write " + out + ": frames go into an animated .gif or a folder of BMP frames, not a " + ext + " file";
    return nullptr;
  }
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
