// A 6000 x 4000 JPEG shown on a 1920 x 1080 surface (fitted), beside a plain full-size decode
// of the same file in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>

#include "PictureWriters.h"
#include "pictures/JpegDecoder.h"
#include "platform/posix/PosixFileSystem.h"
#include "slideshow/Lumorascreen.h"
#include "show/RunLumorascreen.h"
#include "tools/HeadlessHost.h"
#include "tools/VirtualHost.h"

#include <chrono>
#include <thread>

namespace lumora {
namespace {

const std::string& PhotoPath() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "lumora-bench-photo.jpg").string();
    // A photo-like picture as a JPEG of quality 90.
    std::ofstream(p, std::ios::binary) << test::MakeJpeg(test::Photo(6000, 4000), {}, {}, 90);
    return p;
  }();
  return path;
}

void BM_FullSizeDecode(benchmark::State& state) {
  PosixFileSystem files;
  const std::string bytes = *files.ReadFile(PhotoPath());
  for (auto _ : state) {
    Bitmap out;
    std::string error;
    DecodeJpeg(bytes, out, error);
    benchmark::DoNotOptimize(out.Data());
  }
}

// What a plain scaled decode costs (as djpeg -scale 3/8 does it, without writing a file): the
// scale the show decodes this picture at for a 1920 x 1080 surface.
void BM_Floor_ScaledDecode(benchmark::State& state) {
  PosixFileSystem files;
  const std::string bytes = *files.ReadFile(PhotoPath());
  std::vector<unsigned char> out;
  for (auto _ : state) {
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&c, TRUE);
    c.scale_num = 3;
    c.scale_denom = 8;
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    const size_t stride = size_t(c.output_width) * 3;
    out.resize(stride * c.output_height);
    while (c.output_scanline < c.output_height) {
      JSAMPROW r = out.data() + stride * c.output_scanline;
      jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_ShowPictureFitted(benchmark::State& state) {
  PosixFileSystem files;
  HeadlessHost host;
  TLumorascreen surface(host);
  surface.SetAlign(TAlign::alClient);
  surface.SetBounds(0, 0, 1920, 1080);
  surface.SetPictureServices(&files, nullptr, nullptr);
  surface.Compose.FitPictures = true;
  PhotoPath();
  for (auto _ : state) {
    surface.ShowPicture(PhotoPath());
    benchmark::DoNotOptimize(surface.Picture().Graphic->Data());
  }
  state.counters["width"] = surface.Picture().Graphic->Width();
}

// What the main thread does at a turn when the picture was decoded ahead: the file compared
// with what was decoded, then composition. The decode ran while the previous picture showed.
void BM_TurnWithPictureDecodedAhead(benchmark::State& state) {
  PosixFileSystem files;
  VirtualHost host;
  TLumorascreen surface(host);
  host.Surface = &surface;
  surface.SetBounds(0, 0, 1920, 1080);
  surface.SetThreaded(false);
  surface.SetPictureServices(&files, nullptr, nullptr);
  SaverData data;
  data.Settings.Pictures.Add(PhotoPath());
  data.Settings.Transitions = DefaultTransitions();
  data.Settings.EffectSpeed2 = 3;
  TRunLumorascreen driver(surface, host.MakeTimer(), data, files, false);
  for (auto _ : state) {
    state.PauseTiming();
    driver.ChooseNextPicture();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the decode finishes meanwhile
    state.ResumeTiming();
    driver.NextPicture();
    benchmark::DoNotOptimize(surface.Picture().Graphic->Data());
  }
}

BENCHMARK(BM_TurnWithPictureDecodedAhead)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_ScaledDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ShowPictureFitted)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
