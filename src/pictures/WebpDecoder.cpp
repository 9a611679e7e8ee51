/*
 * Decodes the first frame of a WebP held in memory into a canvas-sized bitmap, scaled to the size
 * the caller wants. The demuxer supplies the canvas size, the frame and the metadata chunks; these
 * settle the output size and whether blending is needed before any pixel is decoded. An opaque
 * frame that covers the canvas is decoded straight into the bitmap. Any other frame goes through
 * an RGBA buffer, whose rows are colour-converted if there is a profile and then laid over the
 * background at the frame's place.
 */
#include "pictures/WebpDecoder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "pictures/BmpDecoder.h"
#include "pictures/PixelRows.h"

namespace lumora {

namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

// Copies the chunk's bytes, since the iterator only points into the demuxer's data. A missing
// chunk gives an empty string, which the caller takes as no profile or no EXIF.
std::string Chunk(WebPDemuxer* demux, const char* fourcc) {
  std::string data;
  WebPChunkIterator it;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) {
    data.assign(reinterpret_cast<const char*>(it.chunk.bytes), it.chunk.size);
    WebPDemuxReleaseChunkIterator(&it);
  }
  return data;
}

struct FrameDeleter {
  void operator()(WebPIterator* it) const {
    WebPDemuxReleaseIterator(it);
    delete it;
  }
};

}  // namespace

bool DecodeWebp(std::string_view bytes, TColor background, Bitmap& out, std::string& error, PictureMetadata* meta,
                WebpInfo* info, SizeWanted wanted, void* context) {
  // Only a view: bytes must stay in place until decoding ends, as the demuxer and the frame's
  // fragment point into it.
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
  if (!demux) {
    error = "not a WebP file";
    return false;
  }
  const int canvasW = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH));
  const int canvasH = static_cast<int>(WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT));
  if (canvasW <= 0 || canvasH <= 0 || canvasW > kMaxPictureSide || canvasH > kMaxPictureSide ||
      int64_t(canvasW) * canvasH > kMaxPicturePixels) {
    error = "the picture is too large";
    return false;
  }
  // Declared after demux, so it is released before the demuxer is deleted.
  std::unique_ptr<WebPIterator, FrameDeleter> frame(new WebPIterator{});
  if (!WebPDemuxGetFrame(demux.get(), 1, frame.get())) {
    error = "a WebP file without a picture";
    return false;
  }
  const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  PictureMetadata found;
  if (flags & EXIF_FLAG) found.Exif = Chunk(demux.get(), "EXIF");
  if (flags & ICCP_FLAG) found.Icc = Chunk(demux.get(), "ICCP");
  if (meta) *meta = found;
  const bool whole = frame->x_offset == 0 && frame->y_offset == 0 && frame->width == canvasW &&
                     frame->height == canvasH;
  // The canvas at the size asked for; a frame that covers part of it is scaled with it to its
  // place there, so that a tiny frame on a vast canvas costs what is shown.
  int shownW, shownH;
  SizeToDecode(wanted, context, canvasW, canvasH, shownW, shownH);
  // Both edges are scaled and then subtracted, not the width itself. With a canvas 1000 wide shown
  // at 250, a frame at 103 of width 50 runs from 25 to 38, so it is 13 wide. The max below keeps a
  // tiny frame at least one pixel wide.
  const auto scaleX = [&](int x) { return static_cast<int>(int64_t(x) * shownW / canvasW); };
  const auto scaleY = [&](int y) { return static_cast<int>(int64_t(y) * shownH / canvasH); };
  const int x0 = scaleX(frame->x_offset), y0 = scaleY(frame->y_offset);
  const int outW = std::max(1, scaleX(frame->x_offset + frame->width) - x0);
  const int outH = std::max(1, scaleY(frame->y_offset + frame->height) - y0);
  // A frame that leaves part of the canvas uncovered is laid over the colour like a transparent one.
  const bool alpha = frame->has_alpha != 0 || !whole;
  // Opaque pictures are converted by the caller, after fitting.
  const std::unique_ptr<ColourConversion> colour =
      found.Icc.empty() || !alpha ? nullptr : ColourConversion::FromProfile(found.Icc, ColourConversion::Layout::RGBA);
  if (meta) meta->IccApplied = colour != nullptr;

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) {
    error = "the WebP library does not match";
    return false;
  }
  if (outW != frame->width || outH != frame->height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = outW;
    config.options.scaled_height = outH;
  }
  // Starts filled with the background, so pixels the frame does not cover need no further work.
  Bitmap picture(shownW, shownH, background);
  std::vector<uint8_t, PixelAllocator<uint8_t>> rgba;
  config.output.is_external_memory = 1;
  if (alpha) {
    rgba.resize(size_t(outW) * 4 * size_t(outH));
    config.output.colorspace = MODE_RGBA;
    config.output.u.RGBA.rgba = rgba.data();
    config.output.u.RGBA.stride = outW * 4;
    config.output.u.RGBA.size = rgba.size();
  } else {
    // Here the frame is the whole canvas, so outW and outH equal shownW and shownH and the rows
    // fit the bitmap exactly.
    config.output.colorspace = MODE_BGR;
    config.output.u.RGBA.rgba = picture.Data();
    config.output.u.RGBA.stride = static_cast<int>(picture.Stride());
    config.output.u.RGBA.size = picture.Stride() * size_t(outH);
  }
  const VP8StatusCode status = WebPDecode(frame->fragment.bytes, frame->fragment.size, &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) {
    error = status == VP8_STATUS_OUT_OF_MEMORY ? "out of memory" : "damaged WebP file";
    return false;
  }
  if (alpha) {
    // A frame of an animation sits at its place on the canvas; the rest is the colour.
    const int count = std::min(outW, picture.Width() - x0);
    for (int y = 0; y < outH && y0 + y < picture.Height(); ++y) {
      uint8_t* row = rgba.data() + size_t(outW) * 4 * size_t(y);
      // Must come before PutRow, because the profile describes the picture's own colours, not
      // those already mixed with the background.
      if (colour) colour->ConvertRow(row, outW);
      if (count > 0) PutRow(picture.Row(y0 + y) + 3 * x0, row, count, RowSource::RGBA, background);
    }
  }
  if (info) *info = {canvasW, canvasH};
  // Reached only on success; a failed decode leaves out untouched, though meta may already be
  // filled.
  out = std::move(picture);
  return true;
}

}  // namespace lumora
