// Loading one picture file into a picture object, by its extension: JPEG, GIF, PNG and WebP
// through their libraries, BMP through ours, other kinds through the platform (icons and
// metafiles on Windows). Pictures are turned the way their EXIF orientation says and brought
// to sRGB from an embedded colour profile.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "pictures/Composition.h"
#include "pictures/PictureLook.h"
#include "pictures/PictureMetadata.h"
#include "system/FileSystem.h"
#include "slideshow/Picture.h"

namespace lumora {

class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Picture kinds that only the platform knows; false when it does not know the extension or
// cannot load the file, with the reason in error where it knew the kind. The result is
// flattened onto the colour given; the picture's orientation and colour profile, where the
// platform reads them, come in meta and are applied as for the kinds decoded here.
class PlatformPictures {
 public:
  virtual ~PlatformPictures() = default;
  virtual bool Load(const std::string& path, const std::string& upperExtension, TColor colour, Bitmap& out,
                    PictureMetadata& meta, std::string& error) = 0;
};

// No picture within the decode limits (16 384 pixels a side, 200 megapixels) needs a larger
// file: 200 megapixels of 32-bit BMP take 800 MB. Larger files are refused before a byte is read.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t(1) << 30;

struct LoadedSize {
  int32_t Width = 0, Height = 0;  // the picture's own size as shown, whatever size it was decoded at
  // What its EXIF block says, for captions taken from the picture.
  std::string Description;
  std::string Make, Model;
  TakenDate Taken;
  PlaceTaken Place;
};

// A camera's photo names its camera or the date it was taken; screenshots, stickers and
// drawings name neither.
inline bool MadeByACamera(const LoadedSize& own) { return !own.Make.empty() || !own.Model.empty() || own.Taken.Valid(); }

// The kinds decoded here rather than by the platform (upper-case extension with its dot).
bool DecodedByUs(const std::string& upperExtension);
// HEIC, HEIF and AVIF (an AVIF sequence shows its first picture), whether decoded here or not.
bool IsHeifExtension(const std::string& upperExtension);

// Raises PictureError on failure (also for what is not a regular file, is larger than
// kMaxPictureFileBytes, or is cut short or damaged so that the decoder made up some of it). For JPEG and GIF the target holds a bitmap from the start,
// so a failed decode leaves the bitmap it held (an empty one if none); for other kinds a
// failure leaves the target as it was. fitTo, when given, lets a JPEG or WebP decode at a smaller
// scale that is still at least the size the picture will be fitted to on a surface that size.
LoadedSize LoadPicture(TPicture& target, const std::string& fileName, FileSystem& files, TColor colour,
                       PlatformPictures* platform, const Composition* fitTo = nullptr, int32_t surfaceW = 0,
                       int32_t surfaceH = 0);

// The caption from the picture's own description or date, where the composition asks for that.
void CaptionFromPicture(Composition& c, TextRenderer* text, const LoadedSize& own);
// Where the photo was taken in words ("Porto, Portugal"); empty where it does not say or the
// place is none (at sea). The country in English without a text renderer.
std::string PlaceWords(const PlaceTaken& place, TextRenderer* text);

// Composes a loaded picture for a w x h surface: its caption first taken from its own
// description or date where the composition asks for that, then every step of the
// composition. Any thread may compose (the text renderer must allow it).
void ComposeLoaded(Bitmap& picture, Composition& c, int32_t w, int32_t h, TColor colour, TextRenderer* text,
                   const LoadedSize& own);

// Why the picture cannot be shown, found by decoding it at a small scale; nothing when it can
// (and then what it says of itself in own, and what it looks like in look, when given).
std::optional<std::string> PictureProblem(const std::string& fileName, FileSystem& files, PlatformPictures* platform,
                                          LoadedSize* own = nullptr, PictureLook* look = nullptr);

}  // namespace lumora
