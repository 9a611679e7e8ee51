#include "pictures/HeifDecoder.h"

#ifdef LUMORA_HEIF

#include <libheif/heif.h>
#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pictures/BmpDecoder.h"
#include "pictures/PixelRows.h"

namespace lumora {

namespace {

// Pictures above this many pixels must come in files of at least a byte for so many pixels
// (a 48-megapixel phone photo takes several megabytes; a decompression bomb a few kilobytes).
constexpr int64_t kMostPixelsOfAnySmallFile = 32'000'000;
constexpr int64_t kMostPixelsPerByte = 32;

// The file says it is a sequence (AVIF's avis, HEIF's msf1) in its first box.
bool SequenceBrand(std::string_view bytes) {
  if (bytes.size() < 16 || bytes.compare(4, 4, "ftyp") != 0) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = std::min<size_t>(bytes.size(), size_t(b[0]) << 24 | size_t(b[1]) << 16 | size_t(b[2]) << 8 | b[3]);
  for (size_t at = 8; at + 4 <= size; at += 4)
    if (bytes.compare(at, 4, "avis") == 0 || bytes.compare(at, 4, "msf1") == 0) return true;
  return false;
}

struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

// The file's own EXIF block begins with the offset of its TIFF header.
std::string ExifBlock(const heif_image_handle* handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return {};
  const size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 || size > (64u << 20)) return {};
  std::string block(size, '\0');
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
  const auto* b = reinterpret_cast<const unsigned char*>(block.data());
  const uint32_t offset = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  if (offset > size - 4) return {};
  return block.substr(4 + offset);
}

// A profile for the colours the file names by their primaries and transfer (Display P3, say).
// Nothing for sRGB's own primaries, or where the file says nothing: those are shown as sRGB.
std::string ProfileOfNclx(const heif_color_profile_nclx& nclx) {
  if (nclx.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
      nclx.color_primaries == heif_color_primaries_unspecified || nclx.color_primary_red_x <= 0)
    return {};
  const cmsCIExyY white{nclx.color_primary_white_x, nclx.color_primary_white_y, 1.0};
  const cmsCIExyYTRIPLE primaries{{nclx.color_primary_red_x, nclx.color_primary_red_y, 1.0},
                                  {nclx.color_primary_green_x, nclx.color_primary_green_y, 1.0},
                                  {nclx.color_primary_blue_x, nclx.color_primary_blue_y, 1.0}};
  // sRGB's curve, but linear light and the video curve of BT.709 and BT.2020 as they are;
  // HDR curves (PQ, HLG) are shown as their SDR base: the sRGB curve, clipped.
  cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsFloat64Number video[5] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
  cmsFloat64Number linear[1] = {1.0};
  cmsToneCurve* curve;
  switch (nclx.transfer_characteristics) {
    case heif_transfer_characteristic_linear: curve = cmsBuildParametricToneCurve(nullptr, 1, linear); break;
    case heif_transfer_characteristic_ITU_R_BT_709_5:
    case heif_transfer_characteristic_ITU_R_BT_601_6:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_10bit:
    case heif_transfer_characteristic_ITU_R_BT_2020_2_12bit:
      curve = cmsBuildParametricToneCurve(nullptr, 4, video);
      break;
    default: curve = cmsBuildParametricToneCurve(nullptr, 4, srgb); break;
  }
  if (!curve) return {};
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  if (!profile) return {};
  cmsUInt32Number size = 0;
  std::string icc;
  if (cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    icc.resize(size);
    if (!cmsSaveProfileToMem(profile, icc.data(), &size)) icc.clear();
  }
  cmsCloseProfile(profile);
  return icc;
}

std::string ColourProfile(const heif_image_handle* handle) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type == heif_color_profile_type_prof || type == heif_color_profile_type_rICC) {
    std::string icc(heif_image_handle_get_raw_color_profile_size(handle), '\0');
    if (!icc.empty() && heif_image_handle_get_raw_color_profile(handle, icc.data()).code == heif_error_Ok) return icc;
    return {};
  }
  heif_color_profile_nclx* nclx = nullptr;
  // The library may hand over a profile with its error: freed either way.
  const bool ok = heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok;
  std::string icc = ok && nclx ? ProfileOfNclx(*nclx) : std::string();
  if (nclx) heif_nclx_color_profile_free(nclx);
  return icc;
}

// The R, G, B (and alpha) planes of a decoded picture, a row at a time as interleaved 8-bit
// RGB(A). Samples of more bits are taken to 8 as the library takes them.
class PlanarRows {
 public:
  bool Open(const heif_image* image, int w, int h, bool alpha) {
    const heif_channel channels[4] = {heif_channel_R, heif_channel_G, heif_channel_B, heif_channel_Alpha};
    count_ = alpha ? 4 : 3;
    w_ = w;
    for (int i = 0; i < count_; ++i) {
      Plane& p = planes_[i];
      p.Bits = heif_image_get_bits_per_pixel_range(image, channels[i]);
      p.Data = heif_image_get_plane_readonly(image, channels[i], &p.Stride);
      if (!p.Data || p.Bits < 8 || p.Bits > 16 || heif_image_get_width(image, channels[i]) != w ||
          heif_image_get_height(image, channels[i]) != h)
        return false;
    }
    return true;
  }
  void Row(int y, uint8_t* out) const {
    for (int i = 0; i < count_; ++i) {
      const Plane& p = planes_[i];
      const uint8_t* in = p.Data + size_t(p.Stride) * size_t(y);
      uint8_t* o = out + i;
      if (p.Bits == 8) {
        for (int x = 0; x < w_; ++x, o += count_) *o = in[x];
      } else {
        const int shift = p.Bits - 8;
        for (int x = 0; x < w_; ++x, o += count_) {
          uint16_t v;
          std::memcpy(&v, in + 2 * x, 2);
          *o = static_cast<uint8_t>(std::min(v >> shift, 255));
        }
      }
    }
  }

 private:
  struct Plane {
    const uint8_t* Data = nullptr;
    int Stride = 0, Bits = 0;
  };
  Plane planes_[4];
  int count_ = 3, w_ = 0;
};

}  // namespace

bool HeifDecoding() { return true; }

bool DecodeHeif(std::string_view bytes, TColor background, Bitmap& out, std::string& error, PictureMetadata* meta,
                FullSize* info, SizeWanted wanted, void* wantedContext) {
  static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
  if (!initialised) {
    error = "the HEIF library could not start";
    return false;
  }
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) {
    error = "out of memory";
    return false;
  }
  // The library's own limit on a side, and ours on pixels before anything is decoded.
  heif_context_set_maximum_image_size_limit(context.get(), kMaxPictureSide);
  heif_context_set_max_decoding_threads(context.get(),
                                        static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
  if (e.code != heif_error_Ok) {
    error = e.subcode == heif_suberror_Security_limit_exceeded ? "the picture is too large"
            : e.code == heif_error_Invalid_input && e.subcode == heif_suberror_No_ftyp_box ? "not a HEIF file"
            : e.subcode == heif_suberror_No_meta_box && SequenceBrand(bytes)
                ? "a picture sequence without a still picture: sequences are not shown"
                : "damaged HEIF file";
    return false;
  }
  heif_image_handle* raw = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok || !raw) {
    error = "a HEIF file without a picture";
    return false;
  }
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw);
  const auto tooLarge = [](int w, int h) {
    return w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide || int64_t(w) * h > kMaxPicturePixels;
  };
  const int storedW = heif_image_handle_get_width(handle.get()), storedH = heif_image_handle_get_height(handle.get());
  if (tooLarge(storedW, storedH)) {
    error = "the picture is too large";
    return false;
  }
  // The library makes the whole picture before a pixel of it is shrunk: a grid of a few tiny
  // tiles (or of one tile many times) that claims a huge picture would cost its full size.
  // No photo is that much larger than its file.
  if (int64_t(storedW) * storedH > kMostPixelsOfAnySmallFile &&
      int64_t(storedW) * storedH > int64_t(bytes.size()) * kMostPixelsPerByte) {
    error = "a picture of " + std::to_string(storedW) + " x " + std::to_string(storedH) + " pixels in a file of " +
            std::to_string((bytes.size() + 1023) / 1024) + " KB: far more than a photo's file holds";
    return false;
  }
  PictureMetadata found;
  found.Exif = ExifBlock(handle.get());
  found.Icc = ColourProfile(handle.get());
  found.OrientationApplied = true;
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  // Opaque pictures are converted by the caller, after fitting.
  const std::unique_ptr<ColourConversion> colour =
      found.Icc.empty() || !alpha ? nullptr : ColourConversion::FromProfile(found.Icc, ColourConversion::Layout::RGBA);
  found.IccApplied = colour != nullptr;
  if (meta) *meta = found;

  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  options->convert_hdr_to_8bit = 1;
  heif_image* decodedRaw = nullptr;
  // The library makes every picture planar RGB on its way out; asked for interleaved pixels it
  // would copy the whole picture once more. Its planes are interleaved here a row at a time.
  e = heif_decode_image(handle.get(), &decodedRaw, heif_colorspace_RGB, heif_chroma_444, options.get());
  std::unique_ptr<heif_image, ImageDeleter> decoded(decodedRaw);
  // What the library keeps of the file goes before the picture is copied out.
  handle.reset();
  context.reset();
  if (e.code != heif_error_Ok || !decoded) {
    error = e.code == heif_error_Memory_allocation_error ? "out of memory"
            : e.code == heif_error_Unsupported_feature || e.code == heif_error_Unsupported_filetype
                ? "a kind of HEIF picture this build does not decode"
                : "damaged HEIF file";
    return false;
  }
  // The size of the picture as decoded: a file that lists its turn or crop before its size is
  // told in its stored size, and handed over turned or cropped.
  const int w = heif_image_get_width(decoded.get(), heif_channel_R), h = heif_image_get_height(decoded.get(), heif_channel_R);
  if (tooLarge(w, h)) {
    error = "the picture is too large";
    return false;
  }
  PlanarRows planes;
  if (!planes.Open(decoded.get(), w, h, alpha)) {
    error = "damaged HEIF file";
    return false;
  }
  // Shown smaller, the picture is shrunk row by row from the library's: it is never held
  // twice at its full size.
  int outW, outH;
  SizeToDecode(wanted, wantedContext, w, h, outW, outH);
  RowSink sink(w, h, outW, outH);
  std::vector<uint8_t, PixelAllocator<uint8_t>> row(size_t(w) * (alpha ? 4 : 3));
  for (int y = 0; y < h; ++y) {
    planes.Row(y, row.data());
    if (colour) colour->ConvertRow(row.data(), w);
    sink.Put(y, row.data(), alpha ? RowSource::RGBA : RowSource::RGB, background);
  }
  if (info) *info = {w, h};
  out = sink.Take();
  return true;
}

}  // namespace lumora

#else

namespace lumora {

bool HeifDecoding() { return false; }

bool DecodeHeif(std::string_view, TColor, Bitmap&, std::string& error, PictureMetadata*, FullSize*, SizeWanted, void*) {
  error = "not a kind of picture this build decodes";
  return false;
}

}  // namespace lumora

#endif
