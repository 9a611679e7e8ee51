/*
 * Decodes the first image of a GIF held in memory, using giflib. DecodeGif walks the records,
 * remembering a transparent index from the extensions, until it meets an image, which it paints
 * onto a canvas of the whole GIF screen filled with the background colour. Later frames are not
 * read. Errors before painting starts return false and leave out untouched; after that the result
 * is true even if rows are missing.
 */
#include "pictures/GifDecoder.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "pictures/BmpDecoder.h"

namespace lumora {

namespace {

struct Source {
  std::string_view data;
  size_t at = 0;
};

// Gives fewer bytes than asked for at the end of the data, which giflib treats as a read error. at
// never passes the size, so the subtraction can't wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int n) {
  auto* s = static_cast<Source*>(gif->UserData);
  const size_t take = std::min(static_cast<size_t>(n > 0 ? n : 0), s->data.size() - s->at);
  std::memcpy(out, s->data.data() + s->at, take);
  s->at += take;
  return static_cast<int>(take);
}

struct GifCloser {
  void operator()(GifFileType* g) const {
    int error = 0;
    DGifCloseFile(g, &error);
  }
};

bool Fail(std::string& error, const std::string& why) {
  error = why;
  return false;
}

}  // namespace

bool DecodeGif(std::string_view bytes, TColor background, Bitmap& out, std::string& error) {
  // Declared before gif so that it is destroyed after it: giflib keeps a pointer to it.
  Source source{bytes};
  int code = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, ReadFromMemory, &code));
  if (!gif) return Fail(error, "not a GIF file");
  const int64_t w = gif->SWidth, h = gif->SHeight;
  if (w <= 0 || h <= 0) return Fail(error, "the picture has no pixels");
  // Checked in 64 bits before the canvas is allocated, as the header alone decides its size.
  if (w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) return Fail(error, "the picture is too large");

  // Pixel indexes are 0 to 255, so -1 matches none and every pixel is painted.
  int transparent = -1;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return Fail(error, "the GIF file is damaged");
    if (record == TERMINATE_RECORD_TYPE) return Fail(error, "the GIF file holds no picture");
    if (record == EXTENSION_RECORD_TYPE) {
      int kind = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &kind, &block) == GIF_ERROR) return Fail(error, "the GIF file is damaged");
      while (block) {
        // block[0] is the block's length, bit 0 of block[1] says that a transparent colour is set,
        // and block[4] is its index.
        if (kind == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return Fail(error, "the GIF file is damaged");
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return Fail(error, "the GIF file is damaged");
    const GifImageDesc& d = gif->Image;
    // A frame's own colour table goes before the one shared by the file; both may be absent.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (d.Width <= 0 || d.Height <= 0 || d.Width > kMaxPictureSide || d.Height > kMaxPictureSide)
      return Fail(error, "the GIF frame has an impossible size");
    out = Bitmap(static_cast<int>(w), static_cast<int>(h), background);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    // Interlaced frames give their rows in four passes.
    std::vector<int> order;
    if (d.Interlace) {
      // Rows arrive in this order, so they are mapped to their true places: a height of 10 gives
      // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < d.Height; y += step) order.push_back(y);
    } else {
      for (int y = 0; y < d.Height; ++y) order.push_back(y);
    }
    for (int row : order) {
      if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return true;  // keep what arrived
      const int64_t y = d.Top + row;
      // The frame may reach beyond the screen. The row has been read by now, which keeps the
      // decoder in step.
      if (y < 0 || y >= h) continue;
      for (int x = 0; x < d.Width; ++x) {
        const int64_t px = d.Left + x;
        const int index = line[static_cast<size_t>(x)];
        if (px < 0 || px >= w || index == transparent) continue;
        TColor c = 0;
        // An index outside the table, or no table at all, paints black.
        if (map && index < map->ColorCount) {
          const GifColorType& g = map->Colors[index];
          c = g.Red | g.Green << 8 | g.Blue << 16;
        }
        out.SetPixel(static_cast<int>(px), static_cast<int>(y), c);
      }
    }
    return true;
  }
}

}  // namespace lumora
