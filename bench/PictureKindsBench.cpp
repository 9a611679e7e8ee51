// The newer picture kinds on a 1920 x 1080 surface, each beside its library's own full decode of
// the same file in the same run: a 24-megapixel PNG and WebP shown fitted; a JPEG stored on its
// side shown beside the same JPEG stored upright; a wide-gamut JPEG beside the untagged one, and
// the colour conversion of a fitted 1080p picture alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <spng.h>
#include <webp/decode.h>

#include "PictureWriters.h"
#include "pictures/PictureMetadata.h"
#include "platform/posix/PosixFileSystem.h"
#include "slideshow/Lumorascreen.h"
#include "tools/HeadlessHost.h"

namespace lumora {
namespace {

constexpr int kW = 6000, kH = 4000;

std::string Cached(const std::string& name, std::string (*make)()) {
  const std::string path = (std::filesystem::temp_directory_path() / ("lumora-bench-" + name)).string();
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << make();
  return path;
}

const std::string& PngPath() {
  static const std::string p = Cached("photo.png", [] {
    const Bitmap b = test::Photo(kW, kH);
    test::PngImage im;
    im.Width = kW, im.Height = kH, im.ColourType = 2, im.Depth = 8;
    im.Samples.reserve(size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = b.Row(y) + 3 * x;
        im.Samples.insert(im.Samples.end(), {p[2], p[1], p[0]});
      }
    return test::MakePng(im);
  });
  return p;
}

const std::string& WebpPath() {
  static const std::string p = Cached("photo.webp", [] {
    const Bitmap b = test::Photo(kW, kH);
    std::vector<uint8_t> rgba;
    rgba.reserve(size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = b.Row(y) + 3 * x;
        rgba.insert(rgba.end(), {p[2], p[1], p[0], 255});
      }
    return test::MakeWebp(kW, kH, rgba, false);
  });
  return p;
}

// 0 a square 24-megapixel photo tagged upright, 1 the same tagged as stored on its side
// (orientation 6): the same decode at the same scale, so that they differ by the turn alone;
// 2 the landscape with a colour profile, 3 without.
const std::string& JpegPath(int which) {
  static const std::string upright = Cached("square-1.jpg", [] { return test::MakeJpeg(test::Photo(4899, 4899), test::MakeExif(1)); });
  static const std::string side = Cached("square-6.jpg", [] { return test::MakeJpeg(test::Photo(4899, 4899), test::MakeExif(6)); });
  static const std::string wide = Cached("wide.jpg", [] { return test::MakeJpeg(test::Photo(kW, kH), {}, test::LinearProfile()); });
  static const std::string plain = Cached("plain.jpg", [] { return test::MakeJpeg(test::Photo(kW, kH)); });
  return which == 0 ? upright : which == 1 ? side : which == 2 ? wide : plain;
}

std::string ReadAll(const std::string& path) {
  PosixFileSystem files;
  return *files.ReadFile(path);
}

void ShowFitted(benchmark::State& state, const std::string& path) {
  PosixFileSystem files;
  HeadlessHost host;
  TLumorascreen surface(host);
  surface.SetAlign(TAlign::alClient);
  surface.SetBounds(0, 0, 1920, 1080);
  surface.SetPictureServices(&files, nullptr, nullptr);
  surface.Compose.FitPictures = true;
  for (auto _ : state) {
    surface.ShowPicture(path);
    benchmark::DoNotOptimize(surface.Picture().Graphic->Data());
  }
  state.counters["width"] = surface.Picture().Graphic->Width();
  state.counters["height"] = surface.Picture().Graphic->Height();
}

void BM_Floor_SpngFullDecode(benchmark::State& state) {
  const std::string bytes = ReadAll(PngPath());
  std::vector<uint8_t> out(size_t(kW) * kH * 3);
  for (auto _ : state) {
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_buffer(ctx, bytes.data(), bytes.size());
    spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGB8, 0);
    spng_ctx_free(ctx);
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_PngShownFitted(benchmark::State& state) { ShowFitted(state, PngPath()); }

void BM_Floor_WebpFullDecode(benchmark::State& state) {
  const std::string bytes = ReadAll(WebpPath());
  std::vector<uint8_t> out(size_t(kW) * kH * 3);
  for (auto _ : state) {
    WebPDecodeBGRInto(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data(), out.size(), kW * 3);
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_WebpShownFitted(benchmark::State& state) { ShowFitted(state, WebpPath()); }

void BM_Floor_JpegUprightShownFitted(benchmark::State& state) { ShowFitted(state, JpegPath(0)); }
void BM_JpegOnItsSideShownFitted(benchmark::State& state) { ShowFitted(state, JpegPath(1)); }
void BM_Floor_JpegUntaggedShownFitted(benchmark::State& state) { ShowFitted(state, JpegPath(3)); }
void BM_JpegWideGamutShownFitted(benchmark::State& state) { ShowFitted(state, JpegPath(2)); }

// The conversion alone, of a picture already fitted to 1080p (1620 x 1080).
void BM_ColourConversionOfFitted1080p(benchmark::State& state) {
  Bitmap fitted = test::Photo(1620, 1080);
  const auto conversion = ColourConversion::FromProfile(test::LinearProfile(), ColourConversion::Layout::BGR);
  for (auto _ : state) {
    conversion->Convert(fitted);
    benchmark::DoNotOptimize(fitted.Data());
  }
}

BENCHMARK(BM_Floor_SpngFullDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PngShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_WebpFullDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WebpShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_JpegUprightShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_JpegOnItsSideShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_JpegUntaggedShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_JpegWideGamutShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ColourConversionOfFitted1080p)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
