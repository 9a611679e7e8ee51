#include "pictures/PictureLoader.h"

#include "pictures/BmpDecoder.h"
#include "pictures/GifDecoder.h"
#include "pictures/JpegDecoder.h"
#include "settings/SaverLocation.h"

namespace lumora {

namespace {

struct FitRequest {
  const Composition* c;
  int32_t w, h;
};

void WantedForFit(void* context, int fullW, int fullH, int* minW, int* minH) {
  const auto* r = static_cast<const FitRequest*>(context);
  int32_t fw, fh;
  FittedSize(fullW, fullH, r->w, r->h, r->c->FitAlways, fw, fh);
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

LoadedSize LoadPicture(TPicture& target, const std::string& fileName, FileSystem& files, TColor colour,
                       PlatformPictures* platform, const Composition* fitTo, int32_t surfaceW, int32_t surfaceH) {
  const std::optional<FileStamp> stamp = files.Stamp(fileName);
  if (!stamp) throw PictureError("not a file: " + fileName);
  if (stamp->Size > kMaxPictureFileBytes) throw PictureError(fileName + ": larger than any picture");
  const std::string ext = UpperExtension(fileName);
  const bool jpeg = ext == ".JPG" || ext == ".JPEG", gif = ext == ".GIF";
  if (jpeg || gif) {
    if (!target.HasGraphic()) target.Graphic.emplace();
    const std::string bytes = ReadPictureFile(files, fileName);
    Bitmap decoded;
    std::string error;
    LoadedSize size;
    if (jpeg) {
      JpegInfo info;
      FitRequest request{fitTo, surfaceW, surfaceH};
      const bool fit = fitTo && fitTo->FitPictures && surfaceW > 0 && surfaceH > 0;
      if (!DecodeJpeg(bytes, decoded, error, &info, -1, -1, fit ? WantedForFit : nullptr, &request))
        throw PictureError(fileName + ": " + error);
      size = {info.Width, info.Height};
    } else {
      if (!DecodeGif(bytes, colour, decoded, error)) throw PictureError(fileName + ": " + error);
      size = {decoded.Width(), decoded.Height()};
    }
    target.Graphic = std::move(decoded);
    return size;
  }
  Bitmap loaded;
  if (ext == ".BMP") {
    const std::string bytes = ReadPictureFile(files, fileName);
    std::string error;
    if (!DecodeBmp(bytes, loaded, error)) throw PictureError(fileName + ": " + error);
  } else if (!platform || !platform->Load(fileName, ext, colour, loaded)) {
    throw PictureError(fileName + ": not a kind of picture this platform knows");
  }
  target.Graphic = std::move(loaded);
  return {target.Graphic->Width(), target.Graphic->Height()};
}

}  // namespace lumora
