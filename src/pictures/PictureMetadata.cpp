/*
 * Turns the raw metadata of a picture into facts, and applies the two that change its pixels. An
 * EXIF block goes through libexif once; small readers then take text, date, offset and position
 * out of the parsed tree, each checking an entry's format before touching its bytes, so that a bad
 * tag costs only its own fact. The orientation found there is what Orient takes to rearrange a
 * bitmap. An ICC profile becomes a Little CMS transform that lives as long as its ColourConversion
 * and rewrites pixels in place, row by row.
 */
#include "pictures/PictureMetadata.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <lcms2.h>
#include <libexif/exif-data.h>

namespace lumora {

namespace {

// The array also holds the literal's own terminator, and strlen would stop at 4, so the length 6
// is given wherever it is used.
constexpr char kExifHeader[] = "Exif\0\0";  // 6 bytes

// Gives back the reference from exif_data_new on each way out of ReadExif.
struct ExifDataDeleter {
  void operator()(ExifData* d) const { exif_data_unref(d); }
};

// A missing entry and one of another format both come back as empty text, which callers treat as
// "not said".
std::string EntryText(ExifData* data, ExifIfd ifd, ExifTag tag) {
  ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag);
  if (!e || e->format != EXIF_FORMAT_ASCII || !e->data) return {};
  std::string text(reinterpret_cast<const char*>(e->data), e->size);
  // The field may lack a terminator: the copy is bounded by e->size, and the string's own
  // terminator stops strlen. "Canon\0\0" of 7 bytes becomes 5 characters.
  text.resize(std::strlen(text.c_str()));
  // Cameras pad the field with spaces when the user wrote nothing.
  const size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

// All six numbers must be there and in range, else the date is the default one, whose year 0 makes
// Valid() false. A camera with an unset clock may write "0000:00:00 00:00:00", which is refused
// here by its year. Second 60 allows for a leap second.
TakenDate ParseDate(const std::string& text) {
  TakenDate d;
  if (std::sscanf(text.c_str(), "%4d:%2d:%2d %2d:%2d:%2d", &d.Year, &d.Month, &d.Day, &d.Hour, &d.Minute,
                  &d.Second) != 6 ||
      d.Year < 1 || d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > 31 || d.Hour < 0 || d.Hour > 23 ||
      d.Minute < 0 || d.Minute > 59 || d.Second < 0 || d.Second > 60)
    return {};
  return d;
}

// "+02:00", "-05:30": minutes east of UTC.
bool ParseOffset(const std::string& text, int& minutes) {
  int h = 0, m = 0;
  char sign = 0;
  if (std::sscanf(text.c_str(), "%c%2d:%2d", &sign, &h, &m) != 3 || (sign != '+' && sign != '-') || h > 14 || m > 59)
    return false;
  // The sign covers hours and minutes together: "-05:30" gives -(60 * 5 + 30) = -330. On failure
  // minutes is not written, so the caller's value stands.
  minutes = (sign == '-' ? -1 : 1) * (60 * h + m);
  return true;
}

// Degrees from the three rationals of a GPS position and its reference letter.
bool ReadDegrees(ExifData* data, ExifTag valueTag, ExifTag refTag, char negative, double& out) {
  ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_GPS], valueTag);
  // Three rationals of two 32-bit numbers each take 24 bytes; the loop below reads that far.
  if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 3 || !e->data || e->size < 24) return false;
  const ExifByteOrder order = exif_data_get_byte_order(data);
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const ExifRational r = exif_get_rational(e->data + 8 * i, order);
    if (r.denominator == 0) return false;
    parts[i] = static_cast<double>(r.numerator) / r.denominator;
  }
  // 41 degrees, 8 minutes, 30 seconds give 41 + 0.13333 + 0.00833 = 41.14167. Written only once
  // all three parts are read.
  out = parts[0] + parts[1] / 60 + parts[2] / 3600;
  const std::string ref = EntryText(data, EXIF_IFD_GPS, refTag);
  // The letter counts in either case; without one the value stays positive, as north or east.
  if (!ref.empty() && (ref[0] == negative || ref[0] == negative + ('a' - 'A'))) out = -out;
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values other than EOF, which bytes above 127 are where char
  // is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result points into the caller's characters and must not outlive them.
std::string_view Trimmed(std::string_view text) {
  const size_t a = text.find_first_not_of(" \t\r\n"), b = text.find_last_not_of(" \t\r\n");
  return a == std::string_view::npos ? std::string_view{} : text.substr(a, b - a + 1);
}

}  // namespace

bool IsCameraBoilerplate(std::string_view description, std::string_view make, std::string_view model) {
  // Compared in lower case and without outer blanks from here on. An empty description counts as
  // boilerplate too, since all_of holds for an empty range.
  const std::string d = Lower(Trimmed(description));
  // Nothing but marks, digits and blanks.
  if (std::all_of(d.begin(), d.end(), [](char c) { return !std::isalpha(static_cast<unsigned char>(c)) && c >= 0; }))
    return true;
  // Matched whole, and so to be kept in lower case: "image" is dropped, "image of the harbour"
  // stays.
  static const char* const kWords[] = {
      "olympus digital camera", "sony dsc", "default", "digital camera", "konica minolta digital camera",
      "minolta digital camera", "samsung digital camera", "pentax digital camera", "leica digital camera",
      "kodak digital still camera", "digital still camera", "easyshare", "exif_jpeg_picture", "exif jpeg picture",
      "digital image", "image", "picture", "photo", "jpeg", "untitled", "camera", "hdr", "cof", "vivo camera",
      "huawei camera", "mi camera", "oppo camera", "scaled by imagemagick"};
  for (const char* w : kWords)
    if (d == w) return true;
  // Folder and file names: "DCIM\100MEDIA", "DSC_0012", "IMG_2024".
  if (d.rfind("dcim", 0) == 0) return true;
  size_t letters = 0;
  while (letters < d.size() && std::isalpha(static_cast<unsigned char>(d[letters]))) ++letters;
  // "dsc_0012" has 3 letters, then the mark is stepped over and 4 digits remain: a file name. "may
  // 2024" stops at the blank, which is no digit, and stays a caption.
  size_t rest = letters;
  if (rest < d.size() && (d[rest] == '_' || d[rest] == '-')) ++rest;
  if (letters >= 2 && letters <= 5 && d.size() - rest >= 3 &&
      std::all_of(d.begin() + static_cast<ptrdiff_t>(rest), d.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  // The camera's own name.
  const std::string mk = Lower(Trimmed(make)), md = Lower(Trimmed(model));
  if (!mk.empty() && (d == mk || d == mk + " " + md || d.rfind(mk + " digital", 0) == 0)) return true;
  // Models often begin with the make ("Canon PowerShot A95"): without it too.
  const std::string bare = !mk.empty() && md.rfind(mk + " ", 0) == 0 ? md.substr(mk.size() + 1) : md;
  return !md.empty() && (d == md || d == bare);
}

ExifFacts ReadExif(std::string_view exif) {
  ExifFacts facts;
  // A TIFF header alone takes 8 bytes.
  if (exif.size() < 8) return facts;
  // The library wants the APP1 header before the TIFF structure that PNG and WebP store bare.
  std::string block;
  if (exif.substr(0, 6) != std::string_view(kExifHeader, 6)) {
    block.reserve(exif.size() + 6);
    block.append(kExifHeader, 6);
  }
  block.append(exif);
  std::unique_ptr<ExifData, ExifDataDeleter> data(exif_data_new());
  if (!data) return facts;
  // Reading only: the library must not add the tags it thinks mandatory (it would date the
  // picture today) nor touch maker notes.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(data.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  // The options come before this call because the library acts on them while loading.
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char*>(block.data()),
                      static_cast<unsigned>(std::min<size_t>(block.size(), 0xFFFFFFFFu)));
  if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
      e && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->data && e->size >= 2) {
    // The format and size checks above guarantee the two bytes read here; a value such as 0 or 9
    // leaves the default 1.
    const int o = exif_get_short(e->data, exif_data_get_byte_order(data.get()));
    if (o >= 1 && o <= 8) facts.Orientation = o;
  }
  facts.Make = EntryText(data.get(), EXIF_IFD_0, EXIF_TAG_MAKE);
  facts.Model = EntryText(data.get(), EXIF_IFD_0, EXIF_TAG_MODEL);
  facts.Description = EntryText(data.get(), EXIF_IFD_0, EXIF_TAG_IMAGE_DESCRIPTION);
  // Needs Make and Model already read, as the description is compared with them.
  if (IsCameraBoilerplate(facts.Description, facts.Make, facts.Model)) facts.Description.clear();
  facts.Taken = ParseDate(EntryText(data.get(), EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL));
  // OffsetTimeOriginal (EXIF 2.31), which the library has no name for.
  if (facts.Taken.Valid())
    facts.Taken.HasOffset = ParseOffset(EntryText(data.get(), EXIF_IFD_EXIF, static_cast<ExifTag>(0x9011)),
                                        facts.Taken.OffsetMinutes);
  // DateTime is when the file was last changed, so it serves only where the original date is
  // unusable. It gets no offset: the tag read above belongs to the original date.
  if (!facts.Taken.Valid()) facts.Taken = ParseDate(EntryText(data.get(), EXIF_IFD_0, EXIF_TAG_DATE_TIME));
  PlaceTaken& place = facts.Place;
  // The GPS tags' names are plain numbers in the library's header.
  place.Known = ReadDegrees(data.get(), ExifTag(EXIF_TAG_GPS_LATITUDE), ExifTag(EXIF_TAG_GPS_LATITUDE_REF), 'S', place.Latitude) &&
                ReadDegrees(data.get(), ExifTag(EXIF_TAG_GPS_LONGITUDE), ExifTag(EXIF_TAG_GPS_LONGITUDE_REF), 'W',
                            place.Longitude) &&
                std::abs(place.Latitude) <= 90 && std::abs(place.Longitude) <= 180 &&
                !(place.Latitude == 0 && place.Longitude == 0);  // a phone without a fix writes zeros
  // The latitude may already be written when the longitude fails or the range check refuses; this
  // leaves no half position behind.
  if (!place.Known) place = {};
  return facts;
}

void Orient(Bitmap& picture, int orientation) {
  if (orientation <= 1 || orientation > 8 || picture.Empty()) return;
  const int w = picture.Width(), h = picture.Height();
  if (!SwapsSides(orientation)) {
    // 2 mirrors, 4 flips, 3 does both: rows in place.
    const bool mirror = orientation != 4, flip = orientation != 2;
    // Swaps the upper half with the lower; the middle row of an odd height stays where it is.
    if (flip)
      for (int y = 0; y < h / 2; ++y) std::swap_ranges(picture.Row(y), picture.Row(y) + 3 * w, picture.Row(h - 1 - y));
    if (mirror)
      for (int y = 0; y < h; ++y) {
        uint8_t* row = picture.Row(y);
        for (int a = 0, b = w - 1; a < b; ++a, --b) {
          std::swap(row[3 * a], row[3 * b]);
          std::swap(row[3 * a + 1], row[3 * b + 1]);
          std::swap(row[3 * a + 2], row[3 * b + 2]);
        }
      }
    return;
  }
  // Shown (x, y) is stored (sx, sy): the stored column comes from the shown row and the stored
  // row from the shown column. In tiles, so that both sides are read and written in lines.
  Bitmap turned(h, w);
  // For orientation 6 and a stored 4 x 3 picture, shown (0, 0) takes sx = 0, sy = 3 - 1 - 0 = 2:
  // the bottom left corner comes to the top left, a quarter turn clockwise.
  const bool columnFromTop = orientation == 5 || orientation == 6;  // sx = y, else w - 1 - y
  const bool rowFromTop = orientation == 5 || orientation == 8;     // sy = x, else h - 1 - x
  // One pixel to the right in the shown picture is one whole row down or up in the stored one.
  const ptrdiff_t step = rowFromTop ? ptrdiff_t(picture.Stride()) : -ptrdiff_t(picture.Stride());
  constexpr int kTile = 32;
  // The bounds are crossed on purpose: the turned picture is w rows high and h pixels wide.
  for (int ty = 0; ty < w; ty += kTile)
    for (int tx = 0; tx < h; tx += kTile) {
      const int yEnd = std::min(ty + kTile, w), xEnd = std::min(tx + kTile, h);
      for (int y = ty; y < yEnd; ++y) {
        const int sx = columnFromTop ? y : w - 1 - y;
        uint8_t* out = turned.Row(y) + 3 * tx;
        const uint8_t* in = picture.Row(rowFromTop ? tx : h - 1 - tx) + 3 * sx;
        for (int x = tx; x < xEnd; ++x, out += 3, in += step) {
          out[0] = in[0];
          out[1] = in[1];
          out[2] = in[2];
        }
      }
    }
  picture = std::move(turned);
}

// Null means "leave the pixels as they are": no usable profile, or not one of RGB data. 132 bytes
// are the ICC header of 128 and the tag count.
std::unique_ptr<ColourConversion> ColourConversion::FromProfile(std::string_view icc, Layout layout) {
  if (icc.size() < 132 || icc.size() > 0xFFFFFFFFu) return nullptr;
  cmsHPROFILE in = cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
  if (!in) return nullptr;
  cmsHTRANSFORM transform = nullptr;
  if (cmsGetColorSpace(in) == cmsSigRgbData) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // The same format on both sides lets ConvertRow write over its input.
    const cmsUInt32Number format = layout == Layout::BGR ? TYPE_BGR_8 : TYPE_RGBA_8;
    if (srgb)
      transform = cmsCreateTransform(in, format, srgb, format, INTENT_PERCEPTUAL,
                                     layout == Layout::RGBA ? cmsFLAGS_COPY_ALPHA : 0);
    // A finished transform no longer needs its profiles, so both are closed here, whether or not
    // it was made.
    if (srgb) cmsCloseProfile(srgb);
  }
  cmsCloseProfile(in);
  if (!transform) return nullptr;
  return std::unique_ptr<ColourConversion>(new ColourConversion(transform));
}

// FromProfile never makes an object without a transform, and copying is deleted, so each transform
// is deleted once.
ColourConversion::~ColourConversion() { cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_)); }

void ColourConversion::ConvertRow(uint8_t* pixels, int count) const {
  // A negative count would become a huge unsigned one.
  if (count > 0) cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), pixels, pixels, static_cast<cmsUInt32Number>(count));
}

// For a conversion made with Layout::BGR: bitmap rows hold 3 bytes a pixel, and RGBA would run
// past their end. Going by rows keeps any padding between them out of it.
void ColourConversion::Convert(Bitmap& picture) const {
  for (int y = 0; y < picture.Height(); ++y) ConvertRow(picture.Row(y), picture.Width());
}

}  // namespace lumora
