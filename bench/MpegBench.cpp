// Decoding a long MP3 through the MP3 library (PCM-file output, playback thread and all)
// beside libmpg123 decoding the same file directly into memory: the library's own cost.
// The file comes from LUMORA_BENCH_MP3 (scripts/bench.sh makes a 4-minute 320 kbit/s one).
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Player.h"

namespace {

std::string Mp3() {
  const char* path = std::getenv("LUMORA_BENCH_MP3");
  return path ? path : "";
}

void BM_Floor_Libmpg123Direct(benchmark::State& state) {
  if (Mp3().empty()) return state.SkipWithError("set LUMORA_BENCH_MP3");
  std::vector<unsigned char> buffer(16384);
  for (auto _ : state) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    if (mpg123_open(h, Mp3().c_str()) != MPG123_OK) return state.SkipWithError("cannot open the MP3");
    size_t done = 0, total = 0;
    int r;
    do {
      r = mpg123_read(h, buffer.data(), buffer.size(), &done);
      total += done;
    } while (r == MPG123_OK || r == MPG123_NEW_FORMAT);
    benchmark::DoNotOptimize(total);
    mpg123_delete(h);
  }
}

void ThroughLibrary(benchmark::State& state, const std::string& out) {
  if (Mp3().empty()) return state.SkipWithError("set LUMORA_BENCH_MP3");
  mpegdll::Player player;
  player.Init();
  for (auto _ : state) {
    player.OpenFile(Mp3().c_str());
    player.SetOutputDevice(mpegapi::kDevicePcmFile, out.c_str());
    mpegapi::Bool8 ended = 0;
    if (player.Play(0, 0, &ended) != 0) return state.SkipWithError("the library did not play");
    while (!*static_cast<volatile mpegapi::Bool8*>(&ended)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    player.Close();
  }
}

void BM_Library_PcmToDevNull(benchmark::State& state) { ThroughLibrary(state, "/dev/null"); }
void BM_Library_PcmToFile(benchmark::State& state) {
  ThroughLibrary(state, (std::filesystem::temp_directory_path() / "lumora-bench.pcm").string());
}

// Process CPU time counts the library's playback thread; the main thread only sleeps.
BENCHMARK(BM_Floor_Libmpg123Direct)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Library_PcmToDevNull)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Library_PcmToFile)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
BENCHMARK_MAIN();
