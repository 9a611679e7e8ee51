#include "pictures/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "pictures/BmpDecoder.h"
#include "pictures/Resample.h"

namespace lumora {

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are not shown; those that say pixels are missing (a file cut short, damaged data)
// are counted.
void OnMessage(j_common_ptr cinfo, int level) {
  const int code = cinfo->err->msg_code;
  if (level < 0 && (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE ||
                    code == JWRN_MUST_RESYNC))
    ++cinfo->err->num_warnings;
}

// Everything between setjmp and the decoder's end lives in plain C state, so that a longjmp
// out of the library skips no destructor. Rows go to the caller's buffer through `rows`.
struct Job {
  const unsigned char* data;
  unsigned long size;
  int minWidth, minHeight;
  JpegSizeWanted wanted = nullptr;
  void* context = nullptr;
  int fullWidth = 0, fullHeight = 0;
  int width = 0, height = 0, components = 0;
  bool cmyk = false;
  // A progressive (many-scan) picture keeps the coefficients of its whole size while decoding,
  // whatever the scale of its output.
  bool multiScan = false;
  unsigned char* pixels = nullptr;  // filled by the caller after the header is read
  size_t stride = 0;
  // Set by allocate to take each row as it comes instead: rows then all go to `pixels`.
  void (*rowOut)(Job*, int y, const unsigned char* row) = nullptr;
  int (*allocate)(Job*) = nullptr;  // makes room for width x height; 0 on refusal
  // Given, it receives the EXIF block (kind 1) and the colour profile (kind 2).
  void (*metadata)(Job*, int kind, const unsigned char* data, size_t size) = nullptr;
  void* owner = nullptr;
  char message[JMSG_LENGTH_MAX] = "";
  bool damaged = false;
};

int RunDecoder(Job* job) {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.base);
  err.base.error_exit = OnError;
  err.base.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    std::memcpy(job->message, err.message, sizeof job->message);
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, job->data, job->size);
  if (job->metadata) {
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  }
  jpeg_read_header(&cinfo, TRUE);
  if (job->metadata) {
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
      if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
        job->metadata(job, 1, m->data, m->data_length);
        break;
      }
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &iccSize)) {
      job->metadata(job, 2, icc, iccSize);
      std::free(icc);
    }
  }
  job->fullWidth = static_cast<int>(cinfo.image_width);
  job->fullHeight = static_cast<int>(cinfo.image_height);
  job->cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  job->multiScan = jpeg_has_multiple_scans(&cinfo);
  cinfo.out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (job->wanted) job->wanted(job->context, job->fullWidth, job->fullHeight, &job->minWidth, &job->minHeight);
  // The smallest scale M/8 that still gives the size asked for.
  cinfo.scale_denom = 8;
  cinfo.scale_num = 8;
  if (job->minWidth >= 0 && job->minHeight >= 0) {
    for (unsigned m = 1; m <= 8; ++m) {
      if (uint64_t(job->fullWidth) * m >= uint64_t(job->minWidth) * 8 &&
          uint64_t(job->fullHeight) * m >= uint64_t(job->minHeight) * 8) {
        cinfo.scale_num = m;
        break;
      }
    }
  }
  jpeg_calc_output_dimensions(&cinfo);
  job->width = static_cast<int>(cinfo.output_width);
  job->height = static_cast<int>(cinfo.output_height);
  job->components = cinfo.out_color_components;
  if (!job->allocate(job)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW row = job->rowOut ? job->pixels : job->pixels + job->stride * static_cast<size_t>(y);
    jpeg_read_scanlines(&cinfo, &row, 1);
    if (job->rowOut) job->rowOut(job, y, row);
  }
  // Before the end: a file that lacks only its end marker has every pixel.
  job->damaged = cinfo.err->num_warnings > 0;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 1;
}

struct Target {
  Bitmap* bitmap;
  std::vector<unsigned char> rows;  // CMYK rows, or the one row on its way to the resampler
  PictureMetadata* meta = nullptr;
  bool exact = false;
  // Shrinking to the exact size, the rows go through one row buffer into the resampler.
  std::optional<RowResampler> shrink;
  Bitmap bgrRow;
};

// Adobe writes CMYK inverted: each channel times the inverted black, over 255.
void CmykRow(const unsigned char* in, uint8_t* out, int width) {
  for (int x = 0; x < width; ++x, in += 4) {
    out[3 * x] = static_cast<uint8_t>(in[2] * in[3] / 255);
    out[3 * x + 1] = static_cast<uint8_t>(in[1] * in[3] / 255);
    out[3 * x + 2] = static_cast<uint8_t>(in[0] * in[3] / 255);
  }
}

// Called from inside the decoder: nothing here allocates or throws.
void ShrinkRow(Job* job, int y, const unsigned char* row) {
  auto* target = static_cast<Target*>(job->owner);
  if (job->cmyk) {
    CmykRow(row, target->bgrRow.Row(0), job->width);
    row = target->bgrRow.Row(0);
  }
  target->shrink->AddRow(y, row);
}

void KeepMetadata(Job* job, int kind, const unsigned char* data, size_t size) {
  PictureMetadata* meta = static_cast<Target*>(job->owner)->meta;
  (kind == 1 ? meta->Exif : meta->Icc).assign(reinterpret_cast<const char*>(data), size);
}

bool WithinCaps(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

int Allocate(Job* job) {
  auto* target = static_cast<Target*>(job->owner);
  if (!WithinCaps(job->width, job->height) || (job->multiScan && !WithinCaps(job->fullWidth, job->fullHeight))) {
    std::snprintf(job->message, sizeof job->message, "the picture is too large");
    return 0;
  }
  if (target->exact && job->minWidth > 0 && job->minHeight > 0 &&
      (job->minWidth != job->width || job->minHeight != job->height)) {
    target->shrink.emplace(job->width, job->height, job->minWidth, job->minHeight);
    job->stride = static_cast<size_t>(job->width) * (job->cmyk ? 4 : 3);
    target->rows.resize(job->stride);
    if (job->cmyk) target->bgrRow = Bitmap(job->width, 1);
    job->pixels = target->rows.data();
    job->rowOut = ShrinkRow;
    return 1;
  }
  *target->bitmap = Bitmap(job->width, job->height);
  if (job->cmyk) {
    job->stride = static_cast<size_t>(job->width) * 4;
    target->rows.resize(job->stride * static_cast<size_t>(job->height));
    job->pixels = target->rows.data();
  } else {
    job->stride = target->bitmap->Stride();
    job->pixels = target->bitmap->Data();
  }
  return 1;
}

}  // namespace

bool DecodeJpeg(std::string_view bytes, Bitmap& out, std::string& error, JpegInfo* info, int minWidth,
                int minHeight, JpegSizeWanted wanted, void* context, PictureMetadata* meta, bool exact) {
  Target target{&out, {}, meta, exact, {}, {}};
  Job job{reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()),
          minWidth, minHeight};
  job.allocate = Allocate;
  job.owner = &target;
  job.wanted = wanted;
  job.context = context;
  if (meta) job.metadata = KeepMetadata;
  if (bytes.size() < 4) {
    error = "not a JPEG file";
    return false;
  }
  if (!RunDecoder(&job)) {
    error = job.message[0] ? job.message : "not a JPEG file";
    return false;
  }
  if (target.shrink) {
    out = std::move(target.shrink->Result());
  } else if (job.cmyk) {
    for (int y = 0; y < job.height; ++y)
      CmykRow(target.rows.data() + job.stride * static_cast<size_t>(y), out.Row(y), job.width);
  }
  if (info) *info = {job.fullWidth, job.fullHeight, job.damaged};
  return true;
}

}  // namespace lumora
