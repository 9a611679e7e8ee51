/*
 * Fills in a picture's caption settings: date form and parts are set in every case, the text only
 * when captions are shown and this is no preview.
 */
#include "show/Captions.h"

#include "settings/SaverLocation.h"

namespace lumora {

void CaptionBeforeLoading(const SaverData& data, bool preview, const std::string& path, Composition& c) {
  const TSaverSetting& s = data.Settings;
  c.CaptionText.clear();
  c.CaptionFromMetadata = false;
  // A form outside the range becomes 0.
  c.DateForm = static_cast<uint8_t>(s.DateFormat >= 0 && s.DateFormat <= kTakenYear ? s.DateFormat : 0);
  c.Parts = ParseCaptionParts(s.CaptionParts);
  if (s.ForceHide || s.Position == 0 || preview) return;
  const std::string name(FileNamePart(path));
  std::optional<std::string> caption = data.DataFile ? data.DataFile->ReadValue("captions", name) : std::nullopt;
  c.CaptionText = caption ? *caption : BaseNameOf(name);
  // An entry in the data file rules out metadata.
  c.CaptionFromMetadata = !caption && s.CaptionFromMetadata;
}

}  // namespace lumora
