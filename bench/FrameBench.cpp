// One transition frame of every style at 1920x1080 and 3840x2160 (Progress 50, Step 4),
// each beside its floor measured in the same run: copying two whole frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "slideshow/FrameRenderer.h"
#include "slideshow/Lumorascreen.h"
#include "slideshow/Random.h"
#include "tools/HeadlessHost.h"

namespace lumora {
namespace {

using Clock = std::chrono::steady_clock;

Bitmap Picture(int w, int h, int seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.Row(y);
    for (int x = 0; x < w * 3; ++x) row[x] = static_cast<uint8_t>((x * 7 + y * 13 + seed * 101) ^ (x >> 3));
  }
  return b;
}

struct Pair {
  Bitmap old, next, screen;
  Pair(int w, int h) : old(Picture(w, h, 1)), next(Picture(w, h, 2)), screen(w, h) {}
};

Pair& PairOf(int w, int h) {
  static std::map<int, Pair> pairs;
  auto it = pairs.find(w);
  if (it == pairs.end()) it = pairs.emplace(w, Pair(w, h)).first;
  return it->second;
}

// The floor: the old frame into the screen buffer, then a whole frame of the new one.
double FloorSeconds(Pair& f) {
  static std::map<int, double> cache;
  auto it = cache.find(f.old.Width());
  if (it != cache.end()) return it->second;
  const size_t bytes = f.old.Stride() * static_cast<size_t>(f.old.Height());
  std::vector<double> times;
  for (int i = 0; i < 41; ++i) {
    auto t0 = Clock::now();
    std::memcpy(f.screen.Data(), f.old.Data(), bytes);
    std::memcpy(f.screen.Data(), f.next.Data(), bytes);
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::nth_element(times.begin(), times.begin() + 20, times.end());
  return cache[f.old.Width()] = times[20];
}

void BM_Floor(benchmark::State& state) {
  Pair& f = PairOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const size_t bytes = f.old.Stride() * static_cast<size_t>(f.old.Height());
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::memcpy(f.screen.Data(), f.old.Data(), bytes);
    std::memcpy(f.screen.Data(), f.next.Data(), bytes);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["x_floor"] = 1.0;
}

void BM_Style(benchmark::State& state) {
  const int style = static_cast<int>(state.range(2));
  Pair& f = PairOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FrameRenderer renderer;
  uint32_t seed = 1;
  double total = 0;
  for (auto _ : state) {
    SeedRandom(seed++);  // the random styles averaged over seeds
    auto t0 = Clock::now();
    renderer.Render(f.screen, f.old, f.next, style, 50, 4);
    benchmark::ClobberMemory();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    total += t;
    state.SetIterationTime(t);
  }
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / FloorSeconds(f);
}

// Paint: the background colour and the screen buffer composed into the paint buffer.
void BM_Paint(benchmark::State& state) {
  Pair& f = PairOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  HeadlessHost host;
  TCustomLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetAlign(TAlign::alClient);
  surface.SetBounds(0, 0, f.old.Width(), f.old.Height());
  surface.SetColor(0x203040);
  surface.SetStyle(0);
  surface.SetThreaded(false);
  surface.SetPicture({f.next});
  surface.Animate();
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    surface.Paint();
    benchmark::ClobberMemory();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    total += t;
    state.SetIterationTime(t);
  }
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / FloorSeconds(f);
}

void Register() {
  for (auto [w, h] : {std::pair{1920, 1080}, {3840, 2160}}) {
    benchmark::RegisterBenchmark(("floor/" + std::to_string(w)).c_str(), BM_Floor)
        ->Args({w, h, 0})->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("paint/" + std::to_string(w)).c_str(), BM_Paint)
        ->Args({w, h, 0})->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int style = 1; style <= 127; ++style)
      benchmark::RegisterBenchmark(("style/" + std::to_string(w) + "/" + std::to_string(style)).c_str(), BM_Style)
          ->Args({w, h, style})->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

// Prints the ratios that the goals speak of, after the table.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      auto it = r.counters.find("x_floor");
      if (it != r.counters.end()) ratios_[r.run_name.function_name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (int w : {1920, 3840}) {
      std::vector<double> all;
      double worst = 0;
      int worstStyle = 0;
      for (int style = 1; style <= 127; ++style) {
        auto it = ratios_.find("style/" + std::to_string(w) + "/" + std::to_string(style));
        if (it == ratios_.end()) continue;
        all.push_back(it->second);
        if (style < 118 || style > 122) {
          if (it->second > worst) worst = it->second, worstStyle = style;
        }
      }
      if (all.empty()) continue;
      std::sort(all.begin(), all.end());
      auto ratio = [&](int s) {
        auto it = ratios_.find("style/" + std::to_string(w) + "/" + std::to_string(s));
        return it == ratios_.end() ? 0.0 : it->second;
      };
      auto paint = ratios_.find("paint/" + std::to_string(w));
      std::printf("\n%d: median style %.2fx floor; worst piece or mask style %d at %.2fx; blend (118) %.2fx; "
                  "swing (119-122) %.2fx %.2fx %.2fx %.2fx; paint %.2fx\n",
                  w, all[all.size() / 2], worstStyle, worst, ratio(118), ratio(119), ratio(120), ratio(121),
                  ratio(122), paint == ratios_.end() ? 0.0 : paint->second);
    }
  }

 private:
  std::map<std::string, double> ratios_;
};

}  // namespace
}  // namespace lumora

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  lumora::Register();
  lumora::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
