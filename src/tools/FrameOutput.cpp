#include "tools/FrameOutput.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <filesystem>
#include <fstream>
#include <vector>

#include "settings/Text.h"
#include "tools/ImageFiles.h"

namespace lumora {

namespace {

namespace fs = std::filesystem;

// Each frame is written as it comes; its delay is set once the next different frame (or the
// end) says how long it shows. The frames' image data is encoded on a thread of its own while
// the show makes the next frames: during a transition the frames come faster than they are
// encoded, and the encoder catches up while a picture holds. At most 64 MB of frames wait.
class GifOutput final : public FrameOutput {
 public:
  GifOutput(std::ofstream out, int w, int h, int frameMs, bool dither)
      : out_(std::move(out)), writer_(header_, w, h), frameMs_(frameMs), dither_(dither) {
    out_.write(header_.data(), static_cast<std::streamsize>(header_.size()));
    header_.clear();
    encoder_ = std::thread([this] { Encode(); });
  }
  ~GifOutput() override { Stop(); }
  bool Add(const Bitmap& frame) override {
    auto next = std::make_unique<Frame>();
    {
      // The memory of a frame encoded before: fresh pages cost more than the frame's encoding.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!spare_.empty()) {
        next->indices.swap(spare_.back());
        spare_.pop_back();
      }
    }
    if (!writer_.Prepare(frame, frameMs_, dither_, true, next->indices)) {
      std::lock_guard<std::mutex> lock(mutex_);
      spare_.push_back(std::move(next->indices));
      return Repeat();
    }
    next->head.swap(header_);
    next->delayAt = writer_.LastDelayAt();
    std::unique_lock<std::mutex> lock(mutex_);
    // The frame held until now ends where this one begins.
    if (!frames_.empty()) AnimatedGifWriter::SetDelay(frames_.back()->head, frames_.back()->delayAt, held_);
    waiting_ += next->indices.size();
    frames_.push_back(std::move(next));
    held_ = frameMs_;
    changed_.notify_all();
    // Everything encoded but the frame held is written; more than a few waiting, this waits.
    for (;;) {
      WriteEncoded(lock, frames_.size() - 1);
      if (waiting_ <= kWaitingBytes || frames_.size() <= 2 || !out_) break;
      changed_.wait(lock);
    }
    return static_cast<bool>(out_);
  }
  bool Repeat() override {
    held_ += frameMs_;
    return static_cast<bool>(out_);
  }
  bool Finish() override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!frames_.empty()) AnimatedGifWriter::SetDelay(frames_.back()->head, frames_.back()->delayAt, held_);
      while (!frames_.empty() && out_) {
        WriteEncoded(lock, frames_.size());
        if (!frames_.empty()) changed_.wait(lock);
      }
    }
    Stop();
    writer_.Finish();
    out_ << header_;
    out_.close();
    return static_cast<bool>(out_);
  }

 private:
  static constexpr size_t kWaitingBytes = size_t(64) << 20;
  struct Frame {
    std::string head, data;
    std::vector<uint8_t> indices;
    size_t delayAt = 0;
    bool encoded = false;
  };

  // Writes the encoded frames at the front, up to count of them.
  void WriteEncoded(std::unique_lock<std::mutex>&, size_t count) {
    while (count > 0 && !frames_.empty() && frames_.front()->encoded) {
      const Frame& f = *frames_.front();
      out_.write(f.head.data(), static_cast<std::streamsize>(f.head.size()));
      out_.write(f.data.data(), static_cast<std::streamsize>(f.data.size()));
      frames_.pop_front();
      --encodedAhead_;
      --count;
    }
  }
  void Encode() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stopping_ || encodedAhead_ < frames_.size(); });
      if (encodedAhead_ >= frames_.size()) return;  // stopping, nothing left
      Frame& f = *frames_[encodedAhead_];
      lock.unlock();
      AnimatedGifWriter::EncodeIndices(f.indices, f.data);
      lock.lock();
      waiting_ -= f.indices.size();
      if (spare_.size() < 4) spare_.push_back(std::move(f.indices));
      f.indices = {};
      f.encoded = true;
      ++encodedAhead_;
      changed_.notify_all();
    }
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (encoder_.joinable()) encoder_.join();
  }

  std::ofstream out_;
  std::string header_;  // what the writer writes itself: the file's header, then each frame's
  AnimatedGifWriter writer_;
  int frameMs_, held_ = 0;
  bool dither_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Frame>> frames_;  // not yet written, in order; the last is held
  size_t encodedAhead_ = 0;                    // how many at the front are encoded
  size_t waiting_ = 0;                         // the bytes of indices still to encode
  std::vector<std::vector<uint8_t>> spare_;
  bool stopping_ = false;
  std::thread encoder_;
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
