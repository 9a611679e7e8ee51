/*
 * Turns a clip's bytes into upright BGR frames of the size the caller asks for. The constructor
 * hands the file to State, whose Open wires Read and Seek into FFmpeg, picks the picture stream,
 * checks its sides and opens its decoder; a failure there throws, so a constructed decoder is
 * ready for use. Each NextFrame then has Decode feed packets until a frame comes out, works out
 * its time, scales it and turns it if needed. State carries the file position, the end-of-file
 * flags and the last frame's time from call to call, so frames come strictly in order, with no way
 * back.
 */
#include "pictures/ClipDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include "pictures/PictureLoader.h"
#include "settings/SaverLocation.h"

namespace lumora {

namespace {

constexpr int kReadBuffer = 1 << 16;
// Each frame the decoder holds is of the clip's full size: past 8K (8192x4320, and 4320 wide
// upright) a damaged header could ask for hundreds of megabytes a frame.
constexpr int kMaxClipSide = 8192;
// Bounds the area as well as the sides: 8192x4320 is 35,389,440 pixels and passes under
// 35,651,584, while 8192x8192 passes the side test and is refused here.
constexpr int64_t kMaxClipPixels = int64_t(8192) * 4352;

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", s);
  return text;
}

std::string Why(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}

// The clockwise turn that shows a stream upright, from its display matrix.
int32_t Rotation(const AVStream* stream) {
  const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  // FFmpeg gives the angle counterclockwise, hence the minus sign.
  const double turn = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
  // The angle is NaN for a matrix that cannot be inverted; such a clip is shown unturned.
  if (std::isnan(turn)) return 0;
  const int32_t quarters = static_cast<int32_t>(std::lround(turn / 90.0));
  // Brings negative turns into 0 to 270: a turn of -90 gives quarters -1, then -1 + 4 = 3, so 270.
  return ((quarters % 4) + 4) % 4 * 90;
}

}  // namespace

// FFmpeg keeps this object's address for Read and Seek, so it must not move while io lives; the
// unique_ptr in ClipDecoder holds it in place.
struct ClipDecoder::State {
  std::unique_ptr<FileReader> file;
  // Where the next Read starts; Read and Seek both move it.
  uint64_t at = 0;
  std::string name;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  SwsContext* scaler = nullptr;
  int stream = -1;
  double timeBase = 0, start = 0;
  double streamSeconds = 0, period = 0, last = 0;  // the stream's own length, a frame's, the last frame's time
  // drained: the file has no more packets. flushed: the decoder has been told so and is giving up
  // the frames it still holds.
  bool drained = false, flushed = false;
  ClipInfo info;
  std::vector<uint8_t> turned;  // a quarter-turned clip is scaled here first

  // Also runs when Open throws half-way, and the frees accept what is still null. The format goes
  // before io, which it reads through. The buffer is taken from io because FFmpeg may have
  // replaced the one Open allocated.
  ~State() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }

  static int Read(void* opaque, uint8_t* into, int n) {
    State& s = *static_cast<State*>(opaque);
    const std::optional<size_t> got = s.file->ReadAt(s.at, into, static_cast<size_t>(n));
    if (!got) return AVERROR(EIO);
    // FFmpeg wants the end of the file as this code, not as a count of 0.
    if (*got == 0) return AVERROR_EOF;
    s.at += *got;
    return static_cast<int>(*got);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    State& s = *static_cast<State*>(opaque);
    const int64_t size = static_cast<int64_t>(s.file->Size());
    // AVSEEK_FORCE is only a hint that may be mixed into whence. AVSEEK_SIZE asks for the length
    // and leaves the position alone.
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: break;
      case SEEK_CUR: offset += static_cast<int64_t>(s.at); break;
      case SEEK_END: offset += size; break;
      default: return AVERROR(EINVAL);
    }
    if (offset < 0) return AVERROR(EINVAL);
    s.at = static_cast<uint64_t>(offset);
    return offset;
  }

  [[noreturn]] void Fail(const std::string& why) const { throw PictureError(name + ": " + why); }

  void Open() {
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kReadBuffer));
    if (!buffer) throw std::bad_alloc();
    io = avio_alloc_context(buffer, kReadBuffer, 0, this, Read, nullptr, Seek);
    if (!io) {
      av_free(buffer);
      throw std::bad_alloc();
    }
    format = avformat_alloc_context();
    if (!format) throw std::bad_alloc();
    format->pb = io;
    // Tells FFmpeg that io is ours, so closing the format leaves it for the destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (int e = avformat_open_input(&format, nullptr, nullptr, nullptr); e < 0) {
      format = nullptr;  // freed by the failed open
      Fail("not a kind of clip this build shows (" + Why(e) + ")");
    }
    if (int e = avformat_find_stream_info(format, nullptr); e < 0) Fail("damaged (" + Why(e) + ")");
    const AVCodec* decoder = nullptr;
    stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream == AVERROR_STREAM_NOT_FOUND) Fail("no picture in the clip");
    const AVStream* video = format->streams[std::max(stream, 0)];
    const char* codecName = avcodec_get_name(video->codecpar->codec_id);
    if (stream < 0 || !decoder) Fail(std::string("a clip of ") + codecName + ", which this build does not decode");
    const AVCodecParameters* p = video->codecpar;
    if (p->width <= 0 || p->height <= 0 || p->width > kMaxClipSide || p->height > kMaxClipSide ||
        int64_t(p->width) * p->height > kMaxClipPixels)
      Fail("a clip of " + std::to_string(p->width) + "x" + std::to_string(p->height) + " pixels");
    info.Codec = codecName;
    info.Rotation = Rotation(video);
    const bool quarter = info.Rotation % 180 != 0;
    info.Width = quarter ? p->height : p->width;
    info.Height = quarter ? p->width : p->height;
    timeBase = av_q2d(video->time_base);
    start = video->start_time != AV_NOPTS_VALUE ? double(video->start_time) * timeBase : 0;
    // Only the stream's own length sets streamSeconds. The container's length may be that of a
    // longer sound track, so with that alone the cut-short test in Decode stays off.
    if (video->duration > 0) streamSeconds = info.Seconds = double(video->duration) * timeBase;
    else if (format->duration > 0) info.Seconds = double(format->duration) / AV_TIME_BASE;
    if (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0) period = 1 / av_q2d(video->avg_frame_rate);
    const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, stream, nullptr, 0);
    if (sound >= 0) info.SoundCodec = avcodec_get_name(format->streams[sound]->codecpar->codec_id);
    // Only the picture's packets are wanted from the file.
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (static_cast<int>(i) != stream) format->streams[i]->discard = AVDISCARD_ALL;

    codec = avcodec_alloc_context3(decoder);
    if (!codec) throw std::bad_alloc();
    if (int e = avcodec_parameters_to_context(codec, p); e < 0) Fail("damaged (" + Why(e) + ")");
    codec->thread_count = 0;  // as many as the machine has
    if (int e = avcodec_open2(codec, decoder, nullptr); e < 0) Fail("cannot be decoded (" + Why(e) + ")");
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) throw std::bad_alloc();
  }

  // The decoder's next frame into frame; false after the last.
  bool Decode() {
    // Asks for a frame first and reads a packet only when the decoder wants more, since one packet
    // may yield no frame or several.
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) return true;
      // For a 10 s stream at 25 frames a second the limit is 10 - 0.5 - 0.04 = 9.46 s: a last
      // frame at 9.96 s is a normal end, one at 6 s is a clip cut short.
      if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && flushed)) {
        // The file ends where its index says frames go on: a clip cut short (a copy that
        // stopped, a download) reads as an end, not as an error.
        if (streamSeconds > 0 && last < streamSeconds - 0.5 - period)
          Fail("cut short: its frames end at " + Seconds(last) + " of its " + Seconds(streamSeconds));
        return false;
      }
      if (got != AVERROR(EAGAIN)) Fail("damaged part-way (" + Why(got) + ")");
      if (drained) {
        // The null packet starts the flush; without it the frames held back for reordering or by
        // the decoder's threads would be lost.
        avcodec_send_packet(codec, nullptr);
        flushed = true;
        continue;
      }
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF) {
        drained = true;
        continue;
      }
      if (read < 0) Fail("cut short or unreadable part-way (" + Why(read) + ")");
      if (packet->stream_index == stream) {
        const int sent = avcodec_send_packet(codec, packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
          av_packet_unref(packet);
          Fail("damaged part-way (" + Why(sent) + ")");
        }
      }
      av_packet_unref(packet);
    }
  }
};

ClipDecoder::ClipDecoder(std::unique_ptr<FileReader> file, const std::string& name) : state_(std::make_unique<State>()) {
  if (!file) throw PictureError(name + ": cannot be read");
  state_->file = std::move(file);
  state_->name = name;
  // Applies to the whole process; failures reach the caller as PictureError text instead.
  av_log_set_level(AV_LOG_QUIET);
  state_->Open();
}

ClipDecoder::~ClipDecoder() = default;

const ClipInfo& ClipDecoder::Info() const { return state_->info; }

bool ClipDecoder::NextFrame(int32_t width, int32_t height, Bitmap& into, double& seconds) {
  State& s = *state_;
  if (width <= 0 || height <= 0) throw PictureError(s.name + ": no room to show it");
  if (!s.Decode()) return false;
  const AVFrame& f = *s.frame;
  if (f.width <= 0 || f.height <= 0) s.Fail("a frame without pixels");
  const int64_t stamp = f.best_effort_timestamp != AV_NOPTS_VALUE ? f.best_effort_timestamp : f.pts;
  // With a time base of 1/90000 and a start of 1 s, stamp 93600 gives 1.04 - 1 = 0.04 s. Stamps
  // before the start count as 0, and a frame without one follows the last by a period.
  seconds = stamp != AV_NOPTS_VALUE ? std::max(0.0, double(stamp) * s.timeBase - s.start) : s.last + s.period;
  s.last = seconds;
  const int32_t rotation = s.info.Rotation;
  const bool quarter = rotation % 180 != 0;
  // Scaled at the size it is shown, before it is turned.
  const int32_t sw = quarter ? height : width, sh = quarter ? width : height;
  // Reuses the scaler while sizes and format stay the same and replaces it when a frame differs,
  // so the result must be stored back.
  s.scaler = sws_getCachedContext(s.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format), sw, sh,
                                  AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!s.scaler) s.Fail("frames of a kind that cannot be scaled");
  into.Reshape(width, height);
  if (rotation == 0) {
    uint8_t* planes[4] = {into.Data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(into.Stride()), 0, 0, 0};
    sws_scale(s.scaler, f.data, f.linesize, 0, f.height, planes, strides);
    return true;
  }
  const size_t stride = Bitmap::StrideFor(sw);
  s.turned.resize(stride * static_cast<size_t>(sh));
  uint8_t* planes[4] = {s.turned.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(s.scaler, f.data, f.linesize, 0, f.height, planes, strides);
  // (x, y) of the upright frame from the scaled one.
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* out = into.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      int32_t fx = x, fy = y;
      // For a picture shown 2 wide and 3 high, sw is 3 and sh is 2: the upright top left (0, 0)
      // comes from (0, 1), the scaled frame's bottom left, which is a clockwise quarter turn.
      if (rotation == 90) fx = y, fy = sh - 1 - x;
      else if (rotation == 180) fx = sw - 1 - x, fy = sh - 1 - y;
      else fx = sw - 1 - y, fy = x;
      std::memcpy(out + 3 * x, s.turned.data() + fy * stride + 3 * fx, 3);
    }
  }
  return true;
}

ClipInfo ProbeClip(FileSystem& files, const std::string& path) {
  // The info is copied out before the temporary decoder, which owns it, is destroyed.
  return ClipDecoder(files.OpenReader(path), path).Info();
}

std::string ClipLibraries() {
  const auto version = [](unsigned v) {
    return std::to_string(AV_VERSION_MAJOR(v)) + "." + std::to_string(AV_VERSION_MINOR(v)) + "." +
           std::to_string(AV_VERSION_MICRO(v));
  };
  // The version calls answer for the libraries loaded at run time, each number packed as major,
  // minor and micro: 3873636 reads as 59.27.100.
  return std::string("FFmpeg ") + av_version_info() + " (libavformat " + version(avformat_version()) +
         ", libavcodec " + version(avcodec_version()) + ")\n";
}

}  // namespace lumora
