// `lumora inspect`: what a saver at a path, started with given arguments, would load.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/PictureLoader.h"
#include "system/FileSystem.h"
#include "system/Registry.h"

namespace lumora {

struct UnshowablePicture {
  std::string Path, Reason;
};
struct CheckedPicture {
  std::string Path;
  LoadedSize Own;  // what the picture says of itself
  PictureLook Look;
};
struct PictureCheck {
  size_t Checked = 0;  // distinct paths
  std::vector<UnshowablePicture> Unshowable;
  std::vector<CheckedPicture> Showable;
};

// The pictures of the list that cannot be shown, each decoded at a small scale to find out;
// a path listed twice is checked once.
PictureCheck CheckPictures(const std::vector<std::string>& pictures, FileSystem& files, PlatformPictures* platform);
// "2 of 16 pictures could not be shown:" and each with its reason, on standard error.
void ReportUnshowable(const PictureCheck& check);

// With platform given, the pictures are checked (and said to be): Unshowable lists those that
// cannot be shown, Pictures each that can with its date and place taken and its caption as the
// show draws it (dates in captionText's words where it is given).
std::string InspectSaver(const std::string& exePath, const std::vector<std::string>& args,
                         FileSystem& files, Registry& registry,
                         const std::optional<std::string>& builderFolder, PlatformPictures* checkWith = nullptr,
                         TextRenderer* captionText = nullptr, bool check = false, const std::optional<std::string>& state = std::nullopt);

}  // namespace lumora
