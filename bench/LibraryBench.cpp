// Large picture libraries on a local disk: from the start to the first picture decoded and
// fitted, and the memory the show's list takes, at 1,000, 10,000 and 100,000 pictures in one
// folder and in ten folders. The floor is the decode of the one picture alone. The folders
// are hard links to four small JPEGs, made once under LUMORA_BENCH_LIBRARY (default: a
// folder in the system's temporary folder) and kept for later runs.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "PictureWriters.h"
#include "pictures/Composition.h"
#include "pictures/PictureLoader.h"
#include "platform/Platform.h"
#include "settings/SaverData.h"
#include "show/PictureDeck.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;

fs::path LibraryRoot() {
  const char* given = std::getenv("LUMORA_BENCH_LIBRARY");
  return given && *given ? fs::path(given) : fs::temp_directory_path() / "lumora-library-bench";
}

// A show of `pictures` pictures in `folders` folders; its saver's path.
std::string MakeLibrary(int pictures, int folders) {
  const fs::path show = LibraryRoot() / (std::to_string(pictures) + "-in-" + std::to_string(folders));
  const fs::path saver = show / "Show.scr";
  if (fs::exists(show / "Show.002")) return saver.string();
  fs::create_directories(show);
  std::vector<fs::path> originals;
  for (int i = 0; i < 4; ++i) {
    originals.push_back(show / ("original " + std::to_string(i) + ".jpeg"));
    std::ofstream(originals.back(), std::ios::binary) << test::MakeJpeg(test::Photo(320 + 16 * i, 240));
  }
  std::string data = "[Pictures]\r\n";
  for (int f = 0; f < folders; ++f) {
    const fs::path folder = show / ("folder " + std::to_string(f));
    fs::create_directories(folder);
    for (int i = 0; i < pictures / folders; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "IMG_2026%04d_%06d.jpg", f, i);
      fs::create_hard_link(originals[static_cast<size_t>(i) % originals.size()], folder / name);
    }
    data += folder.string() + "/=1\r\n";
  }
  data += "[Set]\r\nRandomImage=1\r\n";
  std::ofstream(show / "Show.002", std::ios::binary) << data;
  return saver.string();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

bool DecodeFirst(const std::string& path, FileSystem& files) {
  TPicture picture;
  Composition fit;
  fit.FitPictures = true;
  LoadPicture(picture, path, files, 0, nullptr, &fit, kWidth, kHeight);
  if (!picture.Graphic) return false;
  FitPicture(*picture.Graphic, kWidth, kHeight, false);
  benchmark::DoNotOptimize(picture.Graphic->Width());
  return true;
}

void BM_Floor_DecodeOnePicture(benchmark::State& state) {
  const std::string saver = MakeLibrary(1000, 1);
  auto files = MakeFileSystem();
  const std::string first = (fs::path(saver).parent_path() / "folder 0" / "IMG_20260000_000000.jpg").string();
  for (auto _ : state)
    if (!DecodeFirst(first, *files)) state.SkipWithError("the picture cannot be decoded");
}

// The show's pictures all listed before the first is chosen.
void BM_StartToFirstPicture_ListedWhole(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0)), folders = static_cast<int>(state.range(1));
  const std::string saver = MakeLibrary(pictures, folders);
  auto files = MakeFileSystem();
  auto registry = MakeRegistry();
  size_t listed = 0, bytes = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    SaverData data;
    LoadSaverData(data, saver, *files, *registry);
    std::shared_ptr<PictureDeck> deck = PictureDeck::Shuffled(data.Settings.Pictures.Items());
    const std::string first = deck->Deal(nullptr);
    if (!DecodeFirst(first, *files)) state.SkipWithError("the first picture cannot be decoded");
    state.PauseTiming();
    listed = data.Settings.Pictures.Count();
    bytes = HeapInUse() - before;
    deck.reset();
    data.Settings.Pictures.Clear();
    state.ResumeTiming();
  }
  if (listed != static_cast<size_t>(pictures)) state.SkipWithError("not every picture was listed");
  state.counters["list_bytes_per_picture"] = double(bytes) / double(pictures);
}

// The saver's way: the folders listed in the background, the first picture dealt as soon as
// the listing finds one. The memory is the list's once every picture is listed.
void BM_StartToFirstPicture_ListedInBackground(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0)), folders = static_cast<int>(state.range(1));
  const std::string saver = MakeLibrary(pictures, folders);
  auto files = MakeFileSystem();
  auto registry = MakeRegistry();
  size_t listed = 0, bytes = 0;
  double wholeMs = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    const size_t before = HeapInUse();
    SaverData data;
    data.ListPictureFolders = false;
    LoadSaverData(data, saver, *files, *registry);
    std::shared_ptr<PictureDeck> deck = PictureDeck::ForShow(data, *files);
    while (deck->Pictures() == 0 && deck->Listing()) std::this_thread::yield();
    const std::string first = deck->Deal(nullptr);
    if (!DecodeFirst(first, *files)) state.SkipWithError("the first picture cannot be decoded");
    state.PauseTiming();
    while (deck->Listing()) std::this_thread::yield();
    wholeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    listed = deck->Pictures();
    bytes = HeapInUse() - before;
    deck.reset();
    state.ResumeTiming();
  }
  if (listed != static_cast<size_t>(pictures)) state.SkipWithError("not every picture was listed");
  state.counters["list_bytes_per_picture"] = double(bytes) / double(pictures);
  state.counters["all_listed_ms"] = wholeMs;
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {1000, 10000, 100000}) b->Args({n, 1});
  b->Args({100000, 10});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Floor_DecodeOnePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstPicture_ListedWhole)->Apply(Sizes);
BENCHMARK(BM_StartToFirstPicture_ListedInBackground)->Apply(Sizes);

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
