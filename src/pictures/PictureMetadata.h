// What a picture file says of itself besides its pixels: the EXIF block (orientation, its
// description, the date it was taken) and an embedded colour profile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "slideshow/Bitmap.h"

namespace lumora {

// A picture's full size as stored, whatever size it was decoded at.
struct FullSize {
  int Width = 0, Height = 0;
  // Decoded, but the file is cut short or damaged: what was missing is filled in.
  bool Damaged = false;
};

// Asked with the picture's full size (as stored); answers the least size the decode must give.
using SizeWanted = void (*)(void* context, int fullWidth, int fullHeight, int* minWidth, int* minHeight);

// The size to decode at: what wanted answers where it is smaller on both sides, else the full size.
inline void SizeToDecode(SizeWanted wanted, void* context, int fullW, int fullH, int& w, int& h) {
  w = fullW, h = fullH;
  if (!wanted) return;
  int minW = -1, minH = -1;
  wanted(context, fullW, fullH, &minW, &minH);
  if (minW > 0 && minH > 0 && minW < fullW && minH < fullH) w = minW, h = minH;
}

struct PictureMetadata {
  std::string Exif;  // TIFF-structured, with or without the "Exif\0\0" header of JPEG's APP1
  std::string Icc;
  // A decoder applies the profile itself only where transparency must be laid over the colour
  // after it; otherwise the caller converts, after fitting, the fewer pixels.
  bool IccApplied = false;
  // The file's own transformations are applied (HEIF): an EXIF orientation would turn it twice.
  bool OrientationApplied = false;
  // Given by a decoder that reads the orientation itself rather than handing over the block
  // (the platform's); 0 when it did not.
  int Orientation = 0;
};

// The local time at the place a picture was taken, and how far that was from UTC where the
// file says.
struct TakenDate {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool HasOffset = false;
  int OffsetMinutes = 0;  // east of UTC
  bool Valid() const { return Year > 0; }
};

struct PlaceTaken {
  bool Known = false;
  double Latitude = 0, Longitude = 0;  // degrees, south and west below 0
};

struct ExifFacts {
  int Orientation = 1;  // 1 to 8; 1 when the tag is missing or damaged
  std::string Description;  // the user's own words: a camera's boilerplate is left out
  std::string Make, Model;
  TakenDate Taken;
  PlaceTaken Place;
};

// Words a camera or a program writes as a picture's description when its user wrote none
// ("OLYMPUS DIGITAL CAMERA", "SONY DSC", a file name, the camera's make or model): no caption.
bool IsCameraBoilerplate(std::string_view description, std::string_view make, std::string_view model);

// Whatever of the block cannot be read is left at its default.
ExifFacts ReadExif(std::string_view exif);

// Orientations 5 to 8 show the picture on its side: width and height trade places.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns and mirrors the bitmap so that it shows the right way up.
void Orient(Bitmap& picture, int orientation);

// A conversion from an embedded profile to sRGB. Made only for profiles of RGB data that the
// colour engine accepts; pictures without one are taken as sRGB and never converted.
class ColourConversion {
 public:
  enum class Layout { BGR, RGBA };
  static std::unique_ptr<ColourConversion> FromProfile(std::string_view icc, Layout layout);
  ~ColourConversion();
  ColourConversion(const ColourConversion&) = delete;
  ColourConversion& operator=(const ColourConversion&) = delete;

  // In place; alpha, if any, is kept.
  void ConvertRow(uint8_t* pixels, int count) const;
  void Convert(Bitmap& picture) const;

 private:
  explicit ColourConversion(void* transform) : transform_(transform) {}
  void* transform_;
};

}  // namespace lumora
