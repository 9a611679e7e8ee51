#include "pictures/PictureLoader.h"

#include <new>

#include "pictures/BmpDecoder.h"
#include "pictures/Gazetteer.h"
#include "pictures/GifDecoder.h"
#include "pictures/HeifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "pictures/PngDecoder.h"
#include "pictures/WebpDecoder.h"
#include "settings/SaverLocation.h"

namespace lumora {

namespace {

struct FitRequest {
  const Composition* c;
  int32_t w, h;
  const PictureMetadata* meta;
  ExifFacts facts;  // read from meta when the decoder asks for the size
  bool asked = false;
  size_t exifBytes = 0;  // of the block they were read from
};

void WantedForFit(void* context, int fullW, int fullH, int* minW, int* minH) {
  auto* r = static_cast<FitRequest*>(context);
  r->facts = ReadExif(r->meta->Exif);
  if (r->meta->OrientationApplied) r->facts.Orientation = 1;
  r->asked = true;
  r->exifBytes = r->meta->Exif.size();
  // The fit is of the picture as shown: on its side, the stored width is the shown height.
  const bool turned = SwapsSides(r->facts.Orientation);
  int32_t fw, fh;
  FittedSize(turned ? fullH : fullW, turned ? fullW : fullH, r->w, r->h, r->c->FitAlways, fw, fh);
  if (turned) std::swap(fw, fh);
  // Only shrinking gains from a smaller decode.
  if (fw < fullW && fh < fullH) {
    *minW = fw;
    *minH = fh;
  }
}

std::string ReadPictureFile(FileSystem& files, const std::string& fileName) {
  bool truncated = false;
  std::optional<std::string> bytes = files.ReadFilePrefix(fileName, kMaxPictureFileBytes, truncated);
  if (!bytes) throw PictureError("cannot read " + fileName);
  if (truncated) throw PictureError(fileName + ": larger than any picture");
  return std::move(*bytes);
}

}  // namespace

bool IsHeifExtension(const std::string& upperExtension) {
  for (const char* ext : {".HEIC", ".HEIF", ".HIF", ".AVIF", ".AVIFS"})
    if (upperExtension == ext) return true;
  return false;
}

bool DecodedByUs(const std::string& upperExtension) {
  for (const char* ext : {".JPG", ".JPEG", ".JPE", ".GIF", ".BMP", ".PNG", ".WEBP"})
    if (upperExtension == ext) return true;
  return HeifDecoding() && IsHeifExtension(upperExtension);
}

LoadedSize LoadPicture(TPicture& target, const std::string& fileName, FileSystem& files, TColor colour,
                       PlatformPictures* platform, const Composition* fitTo, int32_t surfaceW, int32_t surfaceH) {
  const std::optional<FileStamp> stamp = files.Stamp(fileName);
  if (!stamp) throw PictureError("not a file: " + fileName);
  if (stamp->Size > kMaxPictureFileBytes) throw PictureError(fileName + ": larger than any picture");
  if (stamp->Size == 0) throw PictureError(fileName + ": empty");
  const std::string ext = UpperExtension(fileName);
  Bitmap decoded;
  std::string error;
  PictureMetadata meta;
  FitRequest request{fitTo, surfaceW, surfaceH, &meta, {}, false, 0};
  const bool fit = fitTo && fitTo->FitPictures && surfaceW > 0 && surfaceH > 0;
  FullSize full;
  if (!DecodedByUs(ext)) {
    if (!platform || !platform->Load(fileName, ext, colour, decoded, meta, error))
      throw PictureError(fileName + ": " + (error.empty() ? "not a kind of picture this build decodes" : error));
  } else {
    const bool bmp = ext == ".BMP", jpeg = ext == ".JPG" || ext == ".JPEG" || ext == ".JPE";
    // A failed decode of a JPEG or GIF leaves an empty bitmap where there was none (shows rely
    // on it); of the other kinds, the target as it was.
    if ((jpeg || ext == ".GIF") && !target.HasGraphic()) target.Graphic.emplace();
    const std::string bytes = ReadPictureFile(files, fileName);
    bool ok;
    if (ext == ".GIF") {
      ok = DecodeGif(bytes, colour, decoded, error);
    } else if (bmp) {
      ok = DecodeBmp(bytes, decoded, error);
    } else if (ext == ".PNG") {
      ok = DecodePng(bytes, colour, decoded, error, &meta, &full, fit ? WantedForFit : nullptr, &request);
    } else if (ext == ".WEBP") {
      ok = DecodeWebp(bytes, colour, decoded, error, &meta, &full, fit ? WantedForFit : nullptr, &request);
    } else if (IsHeifExtension(ext)) {
      ok = DecodeHeif(bytes, colour, decoded, error, &meta, &full, fit ? WantedForFit : nullptr, &request);
      // A kind of HEIF that libheif refuses may still be one the system's own decoders read.
      if (!ok && platform) {
        meta = {};
        full = {};
        std::string ignored;
        ok = platform->Load(fileName, ext, colour, decoded, meta, ignored);
      }
    } else {
      ok = DecodeJpeg(bytes, decoded, error, &full, -1, -1, fit ? WantedForFit : nullptr, &request, &meta, fit);
    }
    if (!ok) throw PictureError(fileName + ": " + error);
    // Rows the decoder had to make up are not the photo: a grey half is never shown.
    if (full.Damaged) throw PictureError(fileName + ": damaged or cut short: part of the picture is missing");
  }
  if (full.Width == 0) full = {decoded.Width(), decoded.Height()};
  const int fullW = full.Width, fullH = full.Height;
  // The facts the size was asked with, unless the block came only after the pixels.
  ExifFacts facts = request.asked && request.exifBytes == meta.Exif.size() ? request.facts : ReadExif(meta.Exif);
  if (meta.Orientation != 0) facts.Orientation = meta.Orientation;
  if (meta.OrientationApplied) facts.Orientation = 1;
  const bool turned = SwapsSides(facts.Orientation);
  const bool convert = !meta.Icc.empty() && !meta.IccApplied;
  // A picture to turn or convert is first fitted (in its stored orientation, to the surface
  // turned likewise): both then touch the fewest pixels, and the composition's own fit finds
  // nothing left to do.
  if (fit && (facts.Orientation != 1 || convert))
    FitPicture(decoded, turned ? surfaceH : surfaceW, turned ? surfaceW : surfaceH, fitTo->FitAlways, fullW, fullH);
  Orient(decoded, facts.Orientation);
  if (convert) {
    if (auto conversion = ColourConversion::FromProfile(meta.Icc, ColourConversion::Layout::BGR))
      conversion->Convert(decoded);
  }
  LoadedSize size;
  size.Width = turned ? fullH : fullW;
  size.Height = turned ? fullW : fullH;
  size.Description = facts.Description;
  size.Make = facts.Make;
  size.Model = facts.Model;
  size.Taken = facts.Taken;
  size.Place = facts.Place;
  target.Graphic = std::move(decoded);
  return size;
}

std::optional<std::string> PictureProblem(const std::string& fileName, FileSystem& files, PlatformPictures* platform,
                                          LoadedSize* own, PictureLook* look) {
  TPicture picture;
  Composition small;
  small.FitPictures = true;
  try {
    const LoadedSize loaded = LoadPicture(picture, fileName, files, 0, platform, &small, 64, 64);
    if (own) *own = loaded;
    if (!picture.Graphic || picture.Graphic->Empty()) return "it holds no picture";
    if (look) *look = LookOf(*picture.Graphic, loaded.Width, loaded.Height);
  } catch (const PictureError& e) {
    // The reasons begin with the file's name, which the caller gives already.
    std::string why = e.what();
    if (why.compare(0, fileName.size() + 2, fileName + ": ") == 0) why.erase(0, fileName.size() + 2);
    return why;
  } catch (const std::bad_alloc&) {
    return "there was not memory enough to decode it";
  }
  return std::nullopt;
}

std::string PlaceWords(const PlaceTaken& place, TextRenderer* text) {
  if (!place.Known) return {};
  const std::optional<PlaceName> name = NearestPlace(place.Latitude, place.Longitude);
  if (!name) return {};
  return PlaceWords(*name, text ? text->CountryName(name->CountryCode, name->Country) : name->Country);
}

void CaptionFromPicture(Composition& c, TextRenderer* text, const LoadedSize& own) {
  if (!c.CaptionFromMetadata || !text) return;
  if (c.Parts[0] == kNoPart) {
    if (!own.Description.empty()) c.CaptionText = text->MetadataText(own.Description);
    else if (own.Taken.Valid()) c.CaptionText = text->FormatTaken(own.Taken, c.DateForm);
    return;
  }
  std::string words;
  for (uint8_t part : c.Parts) {
    std::string word = part == kPartDescription ? own.Description
                       : part == kPartPlace     ? PlaceWords(own.Place, text)
                       : part == kPartDate && own.Taken.Valid() ? text->TakenWords(own.Taken, c.DateForm)
                                                                : std::string();
    if (word.empty()) continue;
    if (!words.empty()) words += kCaptionPartGap;
    words += word;
  }
  if (!words.empty()) c.CaptionText = text->MetadataText(words);
}

void ComposeLoaded(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text,
                   const LoadedSize& own) {
  CaptionFromPicture(c, text, own);
  ComposeLoadedPicture(picture, c, w, h, colour, text, own.Width, own.Height);
}

}  // namespace lumora
