/*
 * Encodes pictures and their metadata in memory, so that tests can choose the samples, the
 * orientation and the profile of what they decode. The picture writers return a whole file as a
 * string. The EXIF and ICC builders return bare blocks, which a caller passes to those writers; an
 * empty block leaves its chunk out. A finished still WebP can in turn serve as the frame of an
 * animated one. PNG and WebP encoders that refuse their input cause a std::runtime_error, and
 * nothing is kept from one call to the next.
 */
#include "PictureWriters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <lcms2.h>
#include <spng.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace lumora::test {

namespace {

// Samples per pixel for a PNG colour type. A palette picture (3) stores one index per pixel, like
// grey; 6, and whatever else is passed, counts as RGBA.
int Channels(uint8_t colourType) {
  switch (colourType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
  }
}

// Each row starts on a new byte, so its bits are rounded up: four pixels of 1-bit grey take (4 +
// 7) / 8 = 1 byte. The samples must number width * height * channels, since they are read without
// a check.
std::vector<uint8_t> PackRows(const PngImage& im) {
  const int channels = Channels(im.ColourType);
  const size_t rowBytes = (size_t(im.Width) * channels * im.Depth + 7) / 8;
  std::vector<uint8_t> out(rowBytes * size_t(im.Height), 0);
  for (int y = 0; y < im.Height; ++y) {
    uint8_t* row = out.data() + rowBytes * size_t(y);
    for (int i = 0; i < im.Width * channels; ++i) {
      const uint16_t v = im.Samples[size_t(y) * im.Width * channels + i];
      if (im.Depth == 16) {
        std::memcpy(row + 2 * i, &v, 2);  // the encoder takes samples in the machine's order
      } else if (im.Depth == 8) {
        row[i] = uint8_t(v);
      } else {
        const int bit = i * im.Depth;
        // The leftmost sample takes the highest bits. At depth 2 the second sample starts at bit 2
        // and is shifted by 8 - 2 - 2 = 4, so a 1 becomes 0x10. The bits are merged with OR, which
        // relies on the buffer starting as zeros and on samples that fit their depth.
        row[bit / 8] |= uint8_t(v << (8 - im.Depth - bit % 8));
      }
    }
  }
  return out;
}

// libspng returns 0 for success.
void Check(int e, const char* what) {
  if (e) throw std::runtime_error(std::string(what) + ": " + spng_strerror(e));
}

}  // namespace

std::string MakePng(const PngImage& im, const std::string& exif, const std::string& icc) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{uint32_t(im.Width), uint32_t(im.Height), im.Depth, im.ColourType, 0, 0, uint8_t(im.Interlaced)};
  // The header comes first and the palette before the transparency, because the encoder checks the
  // transparency against both.
  Check(spng_set_ihdr(ctx, &ihdr), "ihdr");
  if (!im.Palette.empty()) {
    spng_plte plte{};
    plte.n_entries = uint32_t(im.Palette.size() / 3);
    for (uint32_t i = 0; i < plte.n_entries; ++i)
      plte.entries[i] = {im.Palette[3 * i], im.Palette[3 * i + 1], im.Palette[3 * i + 2], 255};
    Check(spng_set_plte(ctx, &plte), "plte");
  }
  // PNG has one chunk for both uses: alpha per palette entry, or a single colour that counts as
  // transparent. Entries past the end of the alpha list are opaque.
  if (!im.PaletteAlpha.empty() || !im.Key.empty()) {
    spng_trns trns{};
    trns.n_type3_entries = uint32_t(im.PaletteAlpha.size());
    for (size_t i = 0; i < im.PaletteAlpha.size(); ++i) trns.type3_alpha[i] = im.PaletteAlpha[i];
    if (im.Key.size() == 1) trns.gray = im.Key[0];
    if (im.Key.size() == 3) {
      trns.red = im.Key[0];
      trns.green = im.Key[1];
      trns.blue = im.Key[2];
    }
    Check(spng_set_trns(ctx, &trns), "trns");
  }
  // libspng's structures take non-const pointers. The copies are declared outside the blocks below
  // so that they are still alive when the image is encoded.
  std::string exifCopy = exif, iccCopy = icc;
  if (!exif.empty()) {
    spng_exif e{exifCopy.size(), exifCopy.data()};
    Check(spng_set_exif(ctx, &e), "exif");
  }
  if (!icc.empty()) {
    spng_iccp p{};
    // PNG requires a name for an embedded profile.
    std::snprintf(p.profile_name, sizeof p.profile_name, "test");
    p.profile_len = iccCopy.size();
    p.profile = iccCopy.data();
    Check(spng_set_iccp(ctx, &p), "iccp");
  }
  std::vector<uint8_t> raw = PackRows(im);
  // The rows go in from top to bottom even for an interlaced picture, since the encoder sorts them
  // into passes. Finalizing also writes the end chunk.
  Check(spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), "encode");
  size_t len = 0;
  int error = 0;
  // The buffer now belongs to the caller, so it is freed here separately from the context.
  void* buffer = spng_get_png_buffer(ctx, &len, &error);
  Check(error, "buffer");
  std::string png(static_cast<const char*>(buffer), len);
  std::free(buffer);
  spng_ctx_free(ctx);
  return png;
}

namespace {

// The file a mux holds; the mux is freed.
std::string Assembled(WebPMux* mux) {
  WebPData assembled;
  // The assembled bytes are memory of their own, so they are copied into the string and cleared
  // apart from the mux.
  WebPMuxAssemble(mux, &assembled);
  std::string result(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return result;
}

}  // namespace

// Pixels are RGBA, four bytes each without row padding. The lossless encoder keeps visible pixels
// exact but may alter the colour under fully transparent ones.
std::string MakeWebp(int width, int height, const std::vector<uint8_t>& rgba, bool lossless, const std::string& exif,
                     const std::string& icc) {
  uint8_t* out = nullptr;
  const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out)
                               : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 95, &out);
  if (!size) throw std::runtime_error("WebP encode failed");
  std::string webp(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  // Without metadata the encoder's plain file is returned and no container is built around it.
  if (exif.empty() && icc.empty()) return webp;
  WebPData image{reinterpret_cast<const uint8_t*>(webp.data()), webp.size()};
  // The final 1 makes the mux copy its data, here and for the chunks below.
  WebPMux* mux = WebPMuxCreate(&image, 1);
  if (!exif.empty()) {
    WebPData e{reinterpret_cast<const uint8_t*>(exif.data()), exif.size()};
    WebPMuxSetChunk(mux, "EXIF", &e, 1);
  }
  if (!icc.empty()) {
    WebPData p{reinterpret_cast<const uint8_t*>(icc.data()), icc.size()};
    WebPMuxSetChunk(mux, "ICCP", &p, 1);
  }
  return Assembled(mux);
}

// Wraps one complete WebP file as the only frame. The canvas size is just a number in the header,
// so the file stays small however vast the canvas. Offsets should be even, as the format stores
// them halved.
std::string MakeAnimatedWebp(int canvasW, int canvasH, const std::string& frame, int x, int y) {
  WebPMux* mux = WebPMuxNew();
  WebPMuxFrameInfo info{};
  info.bitstream = {reinterpret_cast<const uint8_t*>(frame.data()), frame.size()};
  info.x_offset = x;
  info.y_offset = y;
  info.duration = 100;
  info.id = WEBP_CHUNK_ANMF;
  info.dispose_method = WEBP_MUX_DISPOSE_NONE;
  info.blend_method = WEBP_MUX_NO_BLEND;
  const WebPMuxAnimParams params{0xFFFFFFFF, 0};
  if (WebPMuxPushFrame(mux, &info, 1) != WEBP_MUX_OK || WebPMuxSetCanvasSize(mux, canvasW, canvasH) != WEBP_MUX_OK ||
      WebPMuxSetAnimationParams(mux, &params) != WEBP_MUX_OK)
    throw std::runtime_error("WebP animation failed");
  return Assembled(mux);
}

std::string MakeJpeg(const Bitmap& picture, const std::string& exif, const std::string& icc, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error handler has to be in place before the compressor is created. The standard one ends
  // the program on a fatal error instead of throwing.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(picture.Width());
  cinfo.image_height = JDIMENSION(picture.Height());
  cinfo.input_components = 3;
  // Bitmap rows hold blue, green, red. This has to be set before jpeg_set_defaults, which picks
  // the file's colour space from it.
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // Markers must come after the start of compression and before the first row.
  if (!exif.empty()) {
    // In JPEG the EXIF block needs this six-byte prefix; PNG and WebP take it bare. The whole has
    // to fit in one marker, less than 64 KB.
    const std::string app1 = std::string("Exif\0\0", 6) + exif;
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()), unsigned(app1.size()));
  }
  if (!icc.empty()) jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(icc.data()), unsigned(icc.size()));
  for (int y = 0; y < picture.Height(); ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.Row(y));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  // Buffer and size are final only after this call. The memory came from malloc and outlives the
  // compressor, so it is freed separately.
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string jpeg(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return jpeg;
}

std::string MakeExif(int orientation, const std::string& description, const std::string& taken, bool bigEndian) {
  ExifFields f;
  // Orientation 0 leaves the tag out.
  f.Orientation = orientation;
  f.Description = description;
  f.Taken = taken;
  f.BigEndian = bigEndian;
  return MakeExif(f);
}

// Lays out an eight-byte header, the main directory with its long values, then the Exif and GPS
// directories. Offsets count from the first byte of the header.
std::string MakeExif(const ExifFields& f) {
  struct Entry {
    uint16_t Tag, Type;
    std::string Ascii;              // type 2
    uint32_t Value = 0;             // types 3 and 4
    std::vector<uint32_t> Ratios{};  // type 5: numerator, denominator, ...
  };
  const bool big = f.BigEndian;
  auto put16 = [big](std::string& s, size_t at, uint16_t v) {
    s[at] = char(big ? v >> 8 : v);
    s[at + 1] = char(big ? v : v >> 8);
  };
  auto put32 = [big](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (big ? 24 - 8 * i : 8 * i));
  };
  // Lays out one IFD at `at` with its out-of-line values after it; returns the end, and where
  // each entry's value field is.
  auto writeIfd = [&](std::string& s, size_t at, const std::vector<Entry>& entries, std::vector<size_t>& fields) {
    // An entry count of 2 bytes, 12 per entry and a 4-byte link to the next directory. The link
    // stays 0, which means there is none. Long values start right after it.
    size_t extra = at + 2 + 12 * entries.size() + 4;
    s.resize(extra);
    put16(s, at, uint16_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      const size_t p = at + 2 + 12 * i;
      fields.push_back(p + 8);
      put16(s, p, e.Tag);
      put16(s, p + 2, e.Type);
      if (e.Type == 2) {
        // The closing zero byte is part of the text and of its count.
        const std::string text = e.Ascii + '\0';
        put32(s, p + 4, uint32_t(text.size()));
        // Up to four bytes are stored in the entry itself: "N" and its zero byte fit, and a reader
        // would not look for an offset.
        if (text.size() <= 4) {
          for (size_t k = 0; k < text.size(); ++k) s[p + 8 + k] = text[k];
        } else {
          put32(s, p + 8, uint32_t(extra));
          s += text;
          extra = s.size();
        }
      } else if (e.Type == 5) {
        put32(s, p + 4, uint32_t(e.Ratios.size() / 2));
        put32(s, p + 8, uint32_t(extra));
        s.resize(extra + 4 * e.Ratios.size());
        for (size_t k = 0; k < e.Ratios.size(); ++k) put32(s, extra + 4 * k, e.Ratios[k]);
        extra = s.size();
      } else {
        put32(s, p + 4, 1);
        // A 16-bit value sits in the first two bytes of the field. Written as 32 bits, a
        // big-endian 6 would be read as 0.
        if (e.Type == 3) put16(s, p + 8, uint16_t(e.Value));
        else put32(s, p + 8, e.Value);
      }
    }
    return extra;
  };
  // Splits an angle into degrees, minutes and hundredths of a second: 41.14961 becomes 41/1, 8/1,
  // 5860/100. The sign is dropped here and kept as the letter N, S, E or W.
  auto degrees = [](double v) {
    v = std::abs(v);
    const uint32_t d = uint32_t(v), m = uint32_t((v - d) * 60);
    const uint32_t hundredths = uint32_t(std::lround(((v - d) * 60 - m) * 60 * 100));
    return std::vector<uint32_t>{d, 1, m, 1, hundredths, 100};
  };
  std::string s = big ? std::string("MM\0*\0\0\0\x08", 8) : std::string("II*\0\x08\0\0\0", 8);
  std::vector<Entry> ifd0, exif, gps;
  // Entries are added in ascending order of tag, as TIFF asks, so a new one has to go in at its
  // place.
  if (!f.Description.empty()) ifd0.push_back({0x010E, 2, f.Description, 0, {}});
  if (!f.Make.empty()) ifd0.push_back({0x010F, 2, f.Make, 0, {}});
  if (!f.Model.empty()) ifd0.push_back({0x0110, 2, f.Model, 0, {}});
  if (f.Orientation) ifd0.push_back({0x0112, 3, {}, uint32_t(f.Orientation), {}});
  if (!f.Taken.empty()) exif.push_back({0x9003, 2, f.Taken, 0, {}});
  if (!f.Offset.empty()) exif.push_back({0x9011, 2, f.Offset, 0, {}});
  if (f.Position) {
    gps.push_back({0x0001, 2, f.Latitude < 0 ? "S" : "N", 0, {}});
    gps.push_back({0x0002, 5, {}, 0, degrees(f.Latitude)});
    gps.push_back({0x0003, 2, f.Longitude < 0 ? "W" : "E", 0, {}});
    gps.push_back({0x0004, 5, {}, 0, degrees(f.Longitude)});
  }
  if (!exif.empty()) ifd0.push_back({0x8769, 4, {}, 0, {}});  // the sub-IFDs, placed below
  if (!gps.empty()) ifd0.push_back({0x8825, 4, {}, 0, {}});
  std::vector<size_t> fields, ignored;
  size_t end = writeIfd(s, 8, ifd0, fields);
  // The pointers are the last entries of the main directory. With five entries and both
  // directories present, they are fields 3 and 4.
  size_t pointer = fields.size() - (!exif.empty()) - (!gps.empty());
  // Must follow the order in which the two pointers were added, or each would lead to the other's
  // directory.
  for (const std::vector<Entry>* sub : {&exif, &gps}) {
    if (sub->empty()) continue;
    put32(s, fields[pointer++], uint32_t(end));
    end = writeIfd(s, end, *sub, ignored);
  }
  return s;
}

// A picture with slopes and fine texture, the same for the same size on every call. Blue stays
// between 80 and 176. Green may pass 255 near the bottom and wrap round to a small value.
Bitmap Photo(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.Row(y);
    for (int x = 0; x < w; ++x) {
      row[3 * x + 2] = static_cast<uint8_t>((x * 255) / w ^ ((x * y) >> 9 & 15));
      row[3 * x + 1] = static_cast<uint8_t>((y * 255) / h + ((x >> 2) & 7));
      row[3 * x] = static_cast<uint8_t>(128 + ((x + y) % 97) - 48);
    }
  }
  return b;
}

// The primaries and white point of sRGB with a straight tone curve, so greys stay grey when
// converted and just their brightness changes.
std::string LinearProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  // One curve serves all three channels. The profile keeps its own copy, so the curve can be freed
  // once, before the profile is saved.
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  cmsUInt32Number size = 0;
  // The first call, without a buffer, only reports the size needed; the second writes the bytes.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

}  // namespace lumora::test
