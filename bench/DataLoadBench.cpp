// Loading large media lists: a Pictures section of N entries, and a picture folder of N
// files, each beside its floor (copying N paths into a list).
#include <benchmark/benchmark.h>

#include "../tests/unit/MemoryFileSystem.h"
#include "settings/MediaLists.h"

namespace lumora {
namespace {

const SaverLocation kLocation{"C:\\Savers\\", "Show", "C:\\Savers\\Show.002", "D:\\Builder\\", ""};

// All three benchmarks take their names from here, so the floor copies the same strings the
// loaders handle. The folder must stay the one BM_PictureFolder passes to AddPictureFolder.
std::string PicturePath(int i) { return "C:\\Big\\picture number " + std::to_string(i) + ".jpg"; }

// The copy starts empty and reserves nothing, so the floor counts the vector's regrowth as well as
// N string copies.
void BM_Floor_CopyPaths(benchmark::State& state) {
  std::vector<std::string> paths;
  for (int i = 0; i < state.range(0); ++i) paths.push_back(PicturePath(i));
  for (auto _ : state) {
    std::vector<std::string> copy;
    for (const std::string& p : paths) copy.push_back(p);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetComplexityN(state.range(0));
}

// The files and the section text are made before the timed loop; reading the text through IniFile
// is inside it. A fresh list each time keeps entries from piling up across iterations.
void BM_PicturesSection(benchmark::State& state) {
  test::MemoryFileSystem files;
  std::string text = "[Pictures]\r\n";
  for (int i = 0; i < state.range(0); ++i) {
    files.AddFile(PicturePath(i));
    text += PicturePath(i) + "=1\r\n";
  }
  files.AddFile(kLocation.DataFilePath, text);
  for (auto _ : state) {
    IniFile data(files, kLocation.DataFilePath);
    MediaLoader loader(files, kLocation, nullptr);
    MediaList list;
    loader.LoadMediaList(data, MediaKind::Pictures, list);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(state.range(0));
}

void BM_PictureFolder(benchmark::State& state) {
  test::MemoryFileSystem files;
  for (int i = 0; i < state.range(0); ++i) files.AddFile(PicturePath(i));
  for (auto _ : state) {
    MediaLoader loader(files, kLocation, nullptr);
    MediaList list;
    loader.AddPictureFolder("C:\\Big\\", list);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetComplexityN(state.range(0));
}

// N runs through 1024, 4096, 16384 and 65536; Complexity() fits a growth curve to the times, using
// the N each benchmark gives SetComplexityN.
BENCHMARK(BM_Floor_CopyPaths)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_PicturesSection)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();
BENCHMARK(BM_PictureFolder)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
