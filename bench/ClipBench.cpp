// Clips decoded and scaled to the size they are shown at, frame after frame, as the show's worker
// will: a 1920x1080 H.264 clip at 1080p (its floor: 35 % of one core at 30 frames a second,
// counted over every thread of the process) and a 3840x2160 HEVC clip at 4K (its floor: a frame
// within its 33 ms, on the clock). The clips are made once by Debian's ffmpeg.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures/ClipDecoder.h"
#include "platform/posix/PosixFileSystem.h"

namespace lumora {
namespace {

std::string MadeClip(const std::string& name, const std::string& make) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  if (!std::filesystem::exists(path) &&
      std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y " + make + " '" + path + "'").c_str()) != 0)
    std::abort();
  return path;
}

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every frame of the clip, again and again; counters per frame.
void Play(benchmark::State& state, const std::string& path, int32_t w, int32_t h) {
  PosixFileSystem files;
  Bitmap frame;
  double seconds = 0, cpu = 0, wall = 0, slowest = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    ClipDecoder clip(files.OpenReader(path), path);
    const double cpuStart = ProcessCpuSeconds();
    auto before = std::chrono::steady_clock::now();
    const auto start = before;
    while (clip.NextFrame(w, h, frame, seconds)) {
      const auto now = std::chrono::steady_clock::now();
      slowest = std::max(slowest, std::chrono::duration<double>(now - before).count());
      before = now;
      ++frames;
    }
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frames"] = double(frames);
  state.counters["cpu_ms_a_frame"] = 1000 * cpu / double(frames);
  state.counters["wall_ms_a_frame"] = 1000 * wall / double(frames);
  state.counters["slowest_frame_ms"] = 1000 * slowest;
  state.counters["core_share_at_30fps_pct"] = 100 * 30 * cpu / double(frames);
}

void BM_Clip1080pH264(benchmark::State& state) {
  static const std::string clip = MadeClip(
      "lumora-bench-1080p.mp4",
      "-f lavfi -i testsrc2=s=1920x1080:r=30:d=6 -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p");
  Play(state, clip, 1920, 1080);
  state.counters["floor_core_share_pct"] = 35;
}
BENCHMARK(BM_Clip1080pH264)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_Clip4kHevc(benchmark::State& state) {
  static const std::string clip =
      MadeClip("lumora-bench-4k.mp4",
               "-f lavfi -i testsrc2=s=3840x2160:r=30:d=3 -c:v libx265 -preset ultrafast -x265-params log-level=none "
               "-pix_fmt yuv420p");
  Play(state, clip, 3840, 2160);
  state.counters["floor_wall_ms_a_frame"] = 33.3;
}
BENCHMARK(BM_Clip4kHevc)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
