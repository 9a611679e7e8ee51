// One transition frame of every style at 1920x1080 and 3840x2160 (Progress 50, Step 4),
// each beside its floor, copying two whole frames, timed in the same iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "slideshow/FrameRenderer.h"
#include "slideshow/Motion.h"
#include "show/Lumorascreen.h"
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
double FloorOnce(Pair& f) {
  const size_t bytes = f.old.Stride() * static_cast<size_t>(f.old.Height());
  auto t0 = Clock::now();
  std::memcpy(f.screen.Data(), f.old.Data(), bytes);
  std::memcpy(f.screen.Data(), f.next.Data(), bytes);
  benchmark::ClobberMemory();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Each iteration times the floor and then the work, back to back, so that both see the same
// machine: the ratio of the pair, not of two moments apart. The run's figure is the median of
// its iterations' ratios; their 10th and 90th percentiles say how far they spread.
template <typename Work>
void Paired(benchmark::State& state, Pair& f, Work&& work) {
  std::vector<double> ratios;
  for (auto _ : state) {
    const double floor = FloorOnce(f);
    auto t0 = Clock::now();
    work();
    benchmark::ClobberMemory();
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(t);
    ratios.push_back(t / floor);
  }
  std::sort(ratios.begin(), ratios.end());
  const auto at = [&](double q) { return ratios[static_cast<size_t>(q * static_cast<double>(ratios.size() - 1))]; };
  state.counters["x_floor"] = at(0.5);
  state.counters["x_p10"] = at(0.1);
  state.counters["x_p90"] = at(0.9);
}

void BM_Floor(benchmark::State& state) {
  Pair& f = PairOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) state.SetIterationTime(FloorOnce(f));
}

void BM_Style(benchmark::State& state) {
  const int style = static_cast<int>(state.range(2));
  Pair& f = PairOf(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FrameRenderer renderer;
  uint32_t seed = 1;
  Paired(state, f, [&] {
    renderer.Random.Seed(seed++);  // the random styles averaged over seeds
    renderer.Render(f.screen, f.old, f.next, style, 50, 4);
  });
}

// One frame of a moving picture: a 4000x3000 photo kept at the size its closest framing needs,
// filling the screen, halfway along its path.
void BM_Motion(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Pair& f = PairOf(w, h);
  int32_t keptW = 0, keptH = 0;
  MotionKeptSize(4000, 3000, w, h, kMotionZoomDefault, keptW, keptH);
  static std::map<int, Bitmap> kept;
  if (!kept.count(w)) kept.emplace(w, Picture(keptW, keptH, 3));
  const MotionPath path(4000, 3000, {0, 0, w, h}, kMotionZoomDefault, 5);
  FramingRenderer renderers[2];
  const bool twoThreads = state.range(2) == 2;
  double t = 0.4;
  Paired(state, f, [&] {
    const Framing framing = path.At(t);
    const double scale = double(keptW) / 4000;
    t += 0.0001;
    if (!twoThreads) return renderers[0].Draw(f.screen, {0, 0, w, h}, kept.at(w), framing, scale);
    std::thread lower([&] { renderers[1].Draw(f.screen, {0, 0, w, h}, kept.at(w), framing, scale, {0, h / 2, w, h}); });
    renderers[0].Draw(f.screen, {0, 0, w, h}, kept.at(w), framing, scale, {0, 0, w, h / 2});
    lower.join();
  });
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
  Paired(state, f, [&] { surface.Paint(); });
}

void Register() {
  for (auto [w, h] : {std::pair{1920, 1080}, {3840, 2160}}) {
    benchmark::RegisterBenchmark(("floor/" + std::to_string(w)).c_str(), BM_Floor)
        ->Args({w, h, 0})->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("paint/" + std::to_string(w)).c_str(), BM_Paint)
        ->Args({w, h, 0})->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("motion/" + std::to_string(w)).c_str(), BM_Motion)
        ->Args({w, h, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("motion-two-threads/" + std::to_string(w)).c_str(), BM_Motion)
        ->Args({w, h, 2})->UseManualTime()->Unit(benchmark::kMillisecond);
    for (int style = 1; style <= 127; ++style)
      benchmark::RegisterBenchmark(("style/" + std::to_string(w) + "/" + std::to_string(style)).c_str(), BM_Style)
          ->Args({w, h, style})->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

// Prints the ratios that the goals speak of, after the table. Only the runs themselves count
// (with --benchmark_repetitions, the mean, median and spread rows are not ratios): each
// figure is the median over the repetitions, with the lowest and highest beside it.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration) continue;
      auto it = r.counters.find("x_floor");
      if (it != r.counters.end()) ratios_[r.run_name.function_name].push_back(it->second.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (int w : {1920, 3840}) {
      const std::string prefix = "style/" + std::to_string(w) + "/";
      std::vector<double> medians;
      size_t repetitions = 0;
      double worst = 0;
      int worstStyle = 0;
      for (int style = 1; style <= 127; ++style) {
        if (!ratios_.count(prefix + std::to_string(style))) continue;
        const double m = Median(prefix + std::to_string(style));
        medians.push_back(m);
        repetitions = ratios_[prefix + std::to_string(style)].size();
        if ((style < 118 || style > 122) && m > worst) worst = m, worstStyle = style;
      }
      if (medians.empty()) continue;
      std::sort(medians.begin(), medians.end());
      std::printf("\n%d, x floor, median of %zu repetition(s) [lowest-highest]:\n", w,
                  repetitions);
      std::printf("  median style %.2f; worst piece or mask style %d %s; blend (118) %s\n",
                  medians[medians.size() / 2], worstStyle, Figure(prefix + std::to_string(worstStyle)).c_str(),
                  Figure(prefix + "118").c_str());
      std::printf("  swing (119-122) %s %s %s %s; paint %s\n", Figure(prefix + "119").c_str(),
                  Figure(prefix + "120").c_str(), Figure(prefix + "121").c_str(), Figure(prefix + "122").c_str(),
                  Figure("paint/" + std::to_string(w)).c_str());
      std::printf("  moving picture %s, on two threads %s\n", Figure("motion/" + std::to_string(w)).c_str(),
                  Figure("motion-two-threads/" + std::to_string(w)).c_str());
      std::printf("  styles above 3x:");
      for (int style = 1; style <= 127; ++style)
        if ((style < 118 || style > 122) && ratios_.count(prefix + std::to_string(style)) &&
            Median(prefix + std::to_string(style)) > 3.0)
          std::printf(" %d %s", style, Figure(prefix + std::to_string(style)).c_str());
      std::printf("\n");
    }
  }

 private:
  double Median(const std::string& name) {
    std::vector<double> v = ratios_[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::string Figure(const std::string& name) {
    const std::vector<double>& v = ratios_[name];
    if (v.empty()) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f [%.2f-%.2f]", Median(name), *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return text;
  }

  std::map<std::string, std::vector<double>> ratios_;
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
