#include "pictures/PngDecoder.h"

#include <cstring>
#include <memory>
#include <vector>

#include <spng.h>

#include "pictures/BmpDecoder.h"
#include "pictures/PixelRows.h"

namespace lumora {

namespace {

struct ContextDeleter {
  void operator()(spng_ctx* c) const { spng_ctx_free(c); }
};

// Ancillary chunks (text, profiles, EXIF) beyond this are not kept: no picture needs them and
// a hostile file could ask for gigabytes of decompressed text.
constexpr size_t kMaxChunkBytes = 16u << 20, kMaxChunkCache = 64u << 20;
constexpr size_t kInterlacedBudget = size_t(64) << 20;

}  // namespace

bool DecodePng(std::string_view bytes, TColor background, Bitmap& out, std::string& error, PictureMetadata* meta,
               PngInfo* info, SizeWanted wanted, void* context) {
  std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(0));
  if (!ctx) {
    error = "out of memory";
    return false;
  }
  spng_set_image_limits(ctx.get(), kMaxPictureSide, kMaxPictureSide);
  spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCache);
  spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) {
    error = e == SPNG_EWIDTH || e == SPNG_EHEIGHT || e == SPNG_EUSER_WIDTH || e == SPNG_EUSER_HEIGHT
                ? "the picture is too large"
                : std::string("not a PNG file (") + spng_strerror(e) + ")";
    return false;
  }
  const int w = static_cast<int>(ihdr.width), h = static_cast<int>(ihdr.height);
  if (int64_t(w) * h > kMaxPicturePixels) {
    error = "the picture is too large";
    return false;
  }
  spng_trns trns{};
  const bool alpha = ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                     ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA || spng_get_trns(ctx.get(), &trns) == 0;
  // The profile comes before the pixels in every valid file. Without transparency the caller
  // converts, after fitting; with it, the rows are converted before they are laid over the colour.
  std::unique_ptr<ColourConversion> colour;
  spng_iccp iccp{};
  if (spng_get_iccp(ctx.get(), &iccp) == 0 && iccp.profile) {
    const std::string_view profile(iccp.profile, iccp.profile_len);
    if (alpha) colour = ColourConversion::FromProfile(profile, ColourConversion::Layout::RGBA);
    if (meta) {
      meta->Icc.assign(profile);
      meta->IccApplied = colour != nullptr;
    }
  }
  // The EXIF block tells how the picture is shown, which the size asked for depends on. It
  // comes before the pixels in almost every file; one after them is read at the end.
  const auto readExif = [&] {
    spng_exif exif{};
    if (meta && meta->Exif.empty() && spng_get_exif(ctx.get(), &exif) == 0 && exif.data)
      meta->Exif.assign(exif.data, exif.length);
  };
  readExif();
  int outW, outH;
  SizeToDecode(wanted, context, w, h, outW, outH);
  const bool interlaced = ihdr.interlace_method != SPNG_INTERLACE_NONE;
  const int pixelBytes = alpha ? 4 : 3;
  const size_t rowBytes = static_cast<size_t>(w) * pixelBytes;
  // An interlaced picture fills its rows out of order, so it is held whole before it is shown;
  // beyond the budget its first passes, which hold it at 1/8, 1/4 or 1/2 of its size, serve.
  int reduce = 1;
  if (interlaced && rowBytes * static_cast<size_t>(h) > kInterlacedBudget) {
    const auto reduced = [&](int f, int side) { return (side + f - 1) / f; };
    const auto within = [&](int f) { return size_t(reduced(f, w)) * pixelBytes * size_t(reduced(f, h)) <= kInterlacedBudget; };
    for (int f : {8, 4, 2})
      if (reduce == 1 && reduced(f, w) >= outW && reduced(f, h) >= outH && within(f)) reduce = f;
    for (int f : {2, 4, 8})
      if (reduce == 1 && within(f)) reduce = f;
    if (reduce == 1) reduce = 8;
  }
  const int srcW = (w + reduce - 1) / reduce, srcH = (h + reduce - 1) / reduce;
  if (outW >= srcW || outH >= srcH) outW = srcW, outH = srcH;
  const RowSource source = alpha ? RowSource::RGBA : RowSource::RGB;
  const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
  const int flags = alpha ? SPNG_DECODE_TRNS : 0;
  RowSink sink(srcW, srcH, outW, outH);
  auto finish = [&](uint8_t* row, int y) {
    if (colour) colour->ConvertRow(row, srcW);
    sink.Put(y, row, source, background);
  };
  int e = 0;
  if (!interlaced) {
    std::vector<uint8_t> row(rowBytes);
    e = spng_decode_image(ctx.get(), nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE);
    for (int y = 0; e == 0 && y < h; ++y) {
      e = spng_decode_row(ctx.get(), row.data(), row.size());
      if (e == 0 || e == SPNG_EOI) finish(row.data(), y);
    }
  } else if (reduce == 1) {
    // Passes fill rows out of order: the whole picture first.
    std::vector<uint8_t, PixelAllocator<uint8_t>> all(rowBytes * static_cast<size_t>(h));
    e = spng_decode_image(ctx.get(), all.data(), all.size(), format, flags);
    for (int y = 0; e == 0 && y < h; ++y) finish(all.data() + rowBytes * static_cast<size_t>(y), y);
  } else {
    // Passes 0 to last place every pixel whose column and row are multiples of reduce.
    constexpr int kStart[7] = {0, 4, 0, 2, 0, 1, 0}, kStep[7] = {8, 8, 4, 4, 2, 2, 1};
    const int last = reduce == 8 ? 0 : reduce == 4 ? 2 : 4;
    const size_t srcRowBytes = static_cast<size_t>(srcW) * pixelBytes;
    std::vector<uint8_t, PixelAllocator<uint8_t>> some(srcRowBytes * static_cast<size_t>(srcH));
    std::vector<uint8_t> row(rowBytes);
    e = spng_decode_image(ctx.get(), nullptr, 0, format, flags | SPNG_DECODE_PROGRESSIVE);
    while (e == 0) {
      spng_row_info at{};
      if ((e = spng_get_row_info(ctx.get(), &at)) != 0 || at.pass > last) break;
      e = spng_decode_row(ctx.get(), row.data(), row.size());
      if (e != 0 && e != SPNG_EOI) break;
      uint8_t* into = some.data() + srcRowBytes * (at.row_num / reduce);
      for (int x = kStart[at.pass]; x < w; x += kStep[at.pass])
        std::memcpy(into + static_cast<size_t>(x / reduce) * pixelBytes, row.data() + static_cast<size_t>(x) * pixelBytes,
                    pixelBytes);
    }
    if (e == SPNG_EOI) e = 0;
    for (int y = 0; e == 0 && y < srcH; ++y) finish(some.data() + srcRowBytes * static_cast<size_t>(y), y);
  }
  if (e != 0 && e != SPNG_EOI) {
    error = std::string("damaged PNG file (") + spng_strerror(e) + ")";
    return false;
  }
  readExif();
  if (info) *info = {w, h};
  out = sink.Take();
  return true;
}

}  // namespace lumora
