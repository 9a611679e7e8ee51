// A 6000 x 4000 JPEG shown on a 1920 x 1080 surface (fitted), beside a plain full-size decode
// and a plain scaled decode of the same file in the same run; then PNG, WebP, orientation and
// colour profiles likewise.
#include <benchmark/benchmark.h>


#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>
#include <libheif/heif.h>
#include <spng.h>
#include <webp/decode.h>

#include "PictureWriters.h"
#include "pictures/Gazetteer.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PictureLook.h"
#include "pictures/PictureMetadata.h"
#include "pictures/PortraitFill.h"
#include "platform/posix/PosixFileSystem.h"
#include "show/Lumorascreen.h"
#include "show/PictureDeck.h"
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

// ShowPicture of the file on a 1920 x 1080 surface, fitting on.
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

void BM_ShowPictureFitted(benchmark::State& state) { ShowFitted(state, PhotoPath()); }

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

// The blurred fill around a portrait on a landscape screen (made on the worker, with the
// picture): beside it, its floor, copying the bars' pixels once.
void PortraitOnScreen(int w, int h, Bitmap& fitted, Rect& place) {
  fitted = test::Photo(h * 9 / 16, h);
  place = Rect{(w - fitted.Width()) / 2, 0, (w - fitted.Width()) / 2 + fitted.Width(), h};
}

void BM_BlurredFill(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 9 / 16;
  Bitmap fitted;
  Rect place;
  PortraitOnScreen(w, h, fitted, place);
  for (auto _ : state) benchmark::DoNotOptimize(BlurredFill(fitted, w, h, place).Data());
}

void BM_Floor_CopyBars(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = w * 9 / 16;
  Bitmap fitted, from(w, h, 0x203040);
  Rect place;
  PortraitOnScreen(w, h, fitted, place);
  for (auto _ : state) {
    Bitmap to(w, h);
    for (int y = 0; y < h; ++y) {
      std::memcpy(to.Row(y), from.Row(y), 3 * size_t(place.Left));
      std::memcpy(to.Row(y) + 3 * place.Right, from.Row(y) + 3 * place.Right, 3 * size_t(w - place.Right));
    }
    benchmark::DoNotOptimize(to.Data());
  }
}

BENCHMARK(BM_BlurredFill)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Floor_CopyBars)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_TurnWithPictureDecodedAhead)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_FullSizeDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_ScaledDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ShowPictureFitted)->Unit(benchmark::kMillisecond)->MinTime(2);

// The newer kinds, each beside its library's own full decode of the same file in the same run:
// a 24-megapixel PNG and WebP shown fitted; a JPEG stored on its side beside the same JPEG
// stored upright; a wide-gamut JPEG beside the untagged one, and the colour conversion of a
// fitted 1080p picture alone.
constexpr int kW = 6000, kH = 4000;

std::string Cached(const std::string& name, std::string (*make)()) {
  const std::string path = (std::filesystem::temp_directory_path() / ("lumora-bench-" + name)).string();
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << make();
  return path;
}

std::string PhotoPng(int w, int h) {
  const Bitmap b = test::Photo(w, h);
  test::PngImage im;
  im.Width = w, im.Height = h, im.ColourType = 2, im.Depth = 8;
  im.Samples.reserve(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = b.Row(y) + 3 * x;
      im.Samples.insert(im.Samples.end(), {p[2], p[1], p[0]});
    }
  return test::MakePng(im);
}

const std::string& PngPath() {
  static const std::string p = Cached("photo.png", [] { return PhotoPng(kW, kH); });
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

// A 12-megapixel phone photo (4032 x 3024) as HEIC and as AVIF, made once with Debian's
// heif-enc and avifenc from a PNG of the same photo; beside libheif's own decode of the same
// file to memory. The HEIC in phones' layout: a grid of 8 x 6 tiles of 512 x 512, cropped,
// each tile made by heif-enc and the grid put together by the fixtures' grid.py.
constexpr int kPhoneW = 4032, kPhoneH = 3024;
std::string PhoneFile(const char* extension) {
  const std::string png = Cached("phone.png", [] { return PhotoPng(kPhoneW, kPhoneH); });
  const std::string out = png.substr(0, png.size() - 3) + extension;
  if (!std::filesystem::exists(out)) {
    std::string command;
    if (std::string(extension) == "heic") {
      const std::string tiles = png.substr(0, png.size() - 4) + "-tiles";
      command = "set -e; mkdir -p '" + tiles + "'; cd '" + tiles + "'; list=; for y in 0 1 2 3 4 5; do " +
                "for x in 0 1 2 3 4 5 6 7; do convert '" + png + "' -crop 512x512+$((x*512))+$((y*512)) " +
                "-background black -extent 512x512 PNG24:t.png; heif-enc -q 80 t.png -o $y$x.heic >/dev/null; " +
                "list=\"$list $y$x.heic\"; done; done; python3 '" LUMORA_FIXTURES "heif/grid.py' '" + out +
                "' 4032 3024 8 6 $list";
    } else {
      command = "avifenc --min 20 --max 30 -j all '" + png + "' '" + out + "' >/dev/null";
    }
    if (std::system(command.c_str()) != 0)
      std::fprintf(stderr, "could not run: %s\n", command.c_str());
  }
  return out;
}
const std::string& HeicPath() {
  static const std::string p = PhoneFile("heic");
  return p;
}
const std::string& AvifPath() {
  static const std::string p = PhoneFile("avif");
  return p;
}

void LibheifFullDecode(benchmark::State& state, const std::string& path) {
  const std::string bytes = ReadAll(path);
  for (auto _ : state) {
    heif_context* ctx = heif_context_alloc();
    heif_context_read_from_memory_without_copy(ctx, bytes.data(), bytes.size(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(ctx, &handle);
    heif_image* image = nullptr;
    heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr);
    int stride = 0;
    benchmark::DoNotOptimize(heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(ctx);
  }
}
void BM_Floor_LibheifHeicDecode(benchmark::State& state) { LibheifFullDecode(state, HeicPath()); }
void BM_HeicShownFitted(benchmark::State& state) { ShowFitted(state, HeicPath()); }
void BM_Floor_LibheifAvifDecode(benchmark::State& state) { LibheifFullDecode(state, AvifPath()); }
void BM_AvifShownFitted(benchmark::State& state) { ShowFitted(state, AvifPath()); }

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
BENCHMARK(BM_Floor_LibheifHeicDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_HeicShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_LibheifAvifDecode)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_AvifShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_JpegUprightShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_JpegOnItsSideShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Floor_JpegUntaggedShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_JpegWideGamutShownFitted)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ColourConversionOfFitted1080p)->Unit(benchmark::kMillisecond)->MinTime(1);

// A photo's position named (the goal is 20 us a look-up): positions anywhere on the globe (most
// at sea, the longest searches), then near the places photos are taken (towns).
void BM_NearestPlace(benchmark::State& state) {
  NearestPlace(0, 0);  // the table unpacked once, outside the timing
  std::vector<std::pair<double, double>> at;
  std::srand(7);
  auto unit = [] { return std::rand() / double(RAND_MAX); };
  const std::pair<double, double> towns[] = {{41.15, -8.61}, {48.58, 7.75}, {35.68, 139.69}, {-33.87, 151.21},
                                             {40.71, -74.0}, {19.43, -99.13}, {52.52, 13.40}, {-1.29, 36.82}};
  for (int i = 0; i < 1024; ++i) {
    if (state.range(0) == 0) {
      at.emplace_back(std::asin(2 * unit() - 1) * 180 / 3.14159265358979, 360 * unit() - 180);
    } else {
      const auto& t = towns[i % 8];
      at.emplace_back(t.first + unit() - 0.5, t.second + unit() - 0.5);
    }
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(NearestPlace(at[i % at.size()].first, at[i % at.size()].second)), ++i;
}
// What a picture looks like, from the small decode that checks it (the goal is 1 ms): a
// 6000 x 4000 JPEG decodes at an eighth, 750 x 500.
void BM_PictureLook(benchmark::State& state) {
  const Bitmap small = test::Photo(750, 500);
  for (auto _ : state) benchmark::DoNotOptimize(LookOf(small, 6000, 4000).Grey[0]);
}
BENCHMARK(BM_PictureLook)->Unit(benchmark::kMicrosecond)->MinTime(1);

// make-show's grouping of a library's copies: N pictures of phone shapes and photo-like
// brightness (a bell around the middle), every 50th a copy of the one before.
void BM_KeptCopiesOfALibrary(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<LookedPicture> pictures(n);
  std::srand(11);
  for (size_t i = 0; i < n; ++i) {
    PictureLook& l = pictures[i].Look;
    if (i % 50 == 1) {
      l = pictures[i - 1].Look;
      l.Grey[0] ^= 1;
    } else {
      const int base = 60 + (std::rand() % 70) + (std::rand() % 70);
      for (uint8_t& g : l.Grey) g = static_cast<uint8_t>(base + std::rand() % 40);
      for (uint8_t& m : l.Mean) m = static_cast<uint8_t>(base + std::rand() % 20);
      l.Width = i % 3 ? 4032 : 3024, l.Height = i % 3 ? 3024 : 4032;
    }
    pictures[i].Bytes = 3000000 + i;
  }
  for (auto _ : state) benchmark::DoNotOptimize(KeptCopies(pictures).data());
}
BENCHMARK(BM_KeptCopiesOfALibrary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_NearestPlace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1);

// A show of each photo once that starts again near the end of a round of a 100,000-picture
// deck: what the 99,999 pictures shown look like is read from the file beside the memory (29
// MB) from the start on, the first question waits for what is left of that, and each question
// goes through them all; beside the floor of reading the file's bytes alone.
struct LooksOfARound {
  std::string folder, memory;
  std::vector<std::string> names;
  PosixFileSystem files;
  LooksOfARound() {
    folder = (std::filesystem::temp_directory_path() / "lumora-bench-looks").string() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    memory = folder + "show.deck";
    for (int i = 0; i < 100000; ++i) names.push_back("C:\\photos\\" + std::to_string(i) + ".jpg");
    PictureDeck deck(1);
    deck.SetPictures(names);
    deck.Remember(files, memory, 7);
    for (int i = 0; i + 1 < 100000; ++i) {
      const std::string p = deck.Deal(nullptr);
      deck.Shown(p);
      deck.ShownLooking(p, LookNumber(i));
    }
    deck.Save();
  }
  static PictureLook LookNumber(int i) {  // each of its own
    PictureLook l;
    l.Width = 4032, l.Height = 3024;
    uint64_t x = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(i + 1);
    const auto next = [&x] {
      x ^= x >> 31, x *= 0xBF58476D1CE4E5B9ull, x ^= x >> 29;
      return static_cast<uint8_t>(x >> 56);
    };
    for (uint8_t& g : l.Grey) g = next();
    for (uint8_t& m : l.Mean) m = next();
    return l;
  }
};
LooksOfARound& Round() {
  static LooksOfARound round;
  return round;
}
// The first question comes when the first picture is decoded (a phone photo's scaled decode, 100
// ms here): what it waits for the looks then.
void BM_FirstQuestionOfARestartedRound(benchmark::State& state) {
  LooksOfARound& r = Round();
  for (auto _ : state) {
    PictureDeck deck(2);
    deck.SetPictures(r.names);
    deck.Remember(r.files, r.memory, 7);
    std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    const auto began = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(deck.LooksLikeOneShown(LooksOfARound::LookNumber(100000)));
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
}
void BM_Floor_ReadTheLooksFile(benchmark::State& state) {
  LooksOfARound& r = Round();
  for (auto _ : state) benchmark::DoNotOptimize(r.files.ReadFile(LooksFileName(r.memory))->size());
}
void BM_LaterQuestionOfARound(benchmark::State& state) {
  LooksOfARound& r = Round();
  PictureDeck deck(2);
  deck.SetPictures(r.names);
  deck.Remember(r.files, r.memory, 7);
  deck.LooksLikeOneShown(LooksOfARound::LookNumber(0));
  int i = 100000;
  for (auto _ : state) benchmark::DoNotOptimize(deck.LooksLikeOneShown(LooksOfARound::LookNumber(++i)));
}
BENCHMARK(BM_FirstQuestionOfARestartedRound)->Arg(0)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Floor_ReadTheLooksFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LaterQuestionOfARound)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace
}  // namespace lumora

BENCHMARK_MAIN();
