/*
 * Loads a saver's settings as a start with the given arguments would find them, and returns them
 * as one JSON object. A single JsonWriter is handed through the helpers, which each add a key and
 * its value to the object then open, so calls must follow the nesting of the output. Checking is a
 * separate pass: pictures and clips are first tried and sorted into showable and unshowable, and
 * the results are then written to the JSON, with the failures also summed up on standard error. A
 * deck state, when asked for, is read last against the loaded picture list.
 */
#include "tools/Inspect.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

#include "host/CommandLine.h"
#include "pictures/ClipDecoder.h"
#include "settings/MediaLists.h"
#include "settings/SaverData.h"
#include "settings/Text.h"
#include "show/Captions.h"
#include "show/PictureDeck.h"
#include "tools/Json.h"

namespace lumora {

namespace {

// Walks the SettingKeys table, so a setting added there appears here without a change. Each entry
// holds a pointer to a member of TSaverSetting, and the type of that member picks the JSON form.
// bool is tested first because it would also convert to a number; whatever is neither bool nor
// string must be acceptable to Number.
void WriteSettings(JsonWriter& json, const TSaverSetting& s) {
  json.Key("Settings").BeginObject();
  for (const SettingKey& k : SettingKeys()) {
    json.Key(k.Name);
    std::visit(
        [&](auto field) {
          using T = std::remove_cvref_t<decltype(s.*field)>;
          if constexpr (std::is_same_v<T, bool>) json.Bool(s.*field);
          else if constexpr (std::is_same_v<T, std::string>) json.String(s.*field);
          else json.Number(s.*field);
        },
        k.Field);
  }
  json.EndObject();
}

// Each picture that can be shown: when and where it was taken, and its caption as the show
// draws it (none where the show draws no captions).
void WritePictureDetails(JsonWriter& json, const SaverData& data, const PictureCheck& checked, TextRenderer* text) {
  // Copies of one photo by their looks (a show's own pictures are not read twice for bytes).
  std::vector<LookedPicture> looked;
  for (const CheckedPicture& p : checked.Showable) looked.push_back({p.Look, 0, 0});
  // kept[i] is the index of the picture that stands for picture i, and i itself when it is no
  // copy. With kept = {0, 1, 0}, the third picture gets a CopyOf naming the first. The indices
  // match Showable because looked was filled in the same order.
  const std::vector<size_t> kept = KeptCopies(looked);
  json.Key("PictureDetails").BeginArray();
  for (size_t i = 0; i < checked.Showable.size(); ++i) {
    const CheckedPicture& p = checked.Showable[i];
    json.BeginObject();
    json.Key("Path").String(p.Path);
    if (kept[i] != i) json.Key("CopyOf").String(checked.Showable[kept[i]].Path);
    if (p.Own.Taken.Valid()) {
      const TakenDate& t = p.Own.Taken;
      char when[48];
      std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
      std::string taken = when;
      // The sign is written by hand and the parts are taken from the absolute value: -210 minutes
      // gives "-03:30", and -30 gives "-00:30", where the hour 0 could not carry the minus. A date
      // without a known offset ends after its seconds.
      if (t.HasOffset) {
        std::snprintf(when, sizeof when, "%c%02d:%02d", t.OffsetMinutes < 0 ? '-' : '+', std::abs(t.OffsetMinutes) / 60,
                      std::abs(t.OffsetMinutes) % 60);
        taken += when;
      }
      json.Key("Taken").String(taken);
    }
    if (p.Own.Place.Known) {
      json.Key("Latitude").Decimal(p.Own.Place.Latitude);
      json.Key("Longitude").Decimal(p.Own.Place.Longitude);
      if (const std::string place = PlaceWords(p.Own.Place, text); !place.empty()) json.Key("Place").String(place);
    }
    // A fresh Composition for each picture, so no caption carries over to the next. The two calls
    // share it and run in this order: first what is known from the path and settings, then what
    // the picture itself adds.
    Composition c;
    CaptionBeforeLoading(data, false, p.Path, c);
    CaptionFromPicture(c, text, p.Own);
    json.Key("Caption").String(c.CaptionText);
    json.EndObject();
  }
  json.EndArray();
}

// "2 of 16 pictures could not be shown:" and each with its reason, on standard error.
void ReportProblems(const std::vector<UnshowablePicture>& problems, size_t checked, const char* kind) {
  if (problems.empty()) return;
  // The plural follows the number checked, not the number that failed: "1 of 16 pictures" but "1
  // of 1 picture".
  std::fprintf(stderr, "lumora: %zu of %zu %s%s could not be shown:\n", problems.size(), checked, kind,
               checked == 1 ? "" : "s");
  for (const UnshowablePicture& u : problems)
    std::fprintf(stderr, "  %s: %s\n", SaverTextToUtf8(u.Path).c_str(), SaverTextToUtf8(u.Reason).c_str());
}

struct ClipCheck {
  size_t Checked = 0;
  std::vector<std::pair<std::string, ClipInfo>> Showable;
  std::vector<UnshowablePicture> Unshowable;
};

// Probes each distinct path once, in list order. Only a PictureError counts as an unshowable clip;
// another kind of exception ends the whole inspection.
ClipCheck CheckClips(const std::vector<std::string>& clips, FileSystem& files) {
  ClipCheck out;
  std::set<std::string> seen;
  for (const std::string& path : clips) {
    if (!seen.insert(path).second) continue;
    ++out.Checked;
    try {
      out.Showable.emplace_back(path, ProbeClip(files, path));
    } catch (const PictureError& e) {
      // The reason without the path it begins with.
      std::string why = e.what();
      // rfind from position 0 matches only at the very start, so a path mentioned later in the
      // message stays. The 2 covers the colon and the space: "a.avi: no video" becomes "no video".
      if (why.rfind(path + ": ", 0) == 0) why.erase(0, path.size() + 2);
      out.Unshowable.push_back({path, why});
    }
  }
  return out;
}

void WriteClips(JsonWriter& json, const ClipCheck& checked) {
  json.Key("Clips").BeginArray();
  for (const auto& [path, info] : checked.Showable) {
    json.BeginObject();
    json.Key("Path").String(path);
    json.Key("Seconds").Decimal(info.Seconds);
    json.Key("Codec").String(info.Codec);
    json.Key("Width").Number(info.Width);
    json.Key("Height").Number(info.Height);
    json.Key("Sound").String(info.SoundCodec);
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

// For the list a, b, a, Checked is 2; paths are compared as exact strings. Both result lists keep
// the order of the input.
PictureCheck CheckPictures(const std::vector<std::string>& pictures, FileSystem& files, PlatformPictures* platform) {
  PictureCheck out;
  std::set<std::string> seen;
  for (const std::string& path : pictures) {
    if (!seen.insert(path).second) continue;
    ++out.Checked;
    CheckedPicture checked{path, {}, {}};
    // PictureProblem fills Own and Look as it tries the picture, and they are kept only when it
    // returns no reason.
    if (std::optional<std::string> why = PictureProblem(path, files, platform, &checked.Own, &checked.Look))
      out.Unshowable.push_back({path, *why});
    else
      out.Showable.push_back(std::move(checked));
  }
  return out;
}

void ReportUnshowable(const PictureCheck& check) { ReportProblems(check.Unshowable, check.Checked, "picture"); }

// The flag check alone turns the checks on, whether or not checkWith is given. Settings, lists and
// dropped entries are written in either case.
std::string InspectSaver(const std::string& exePath, const std::vector<std::string>& args,
                         FileSystem& files, Registry& registry,
                         const std::optional<std::string>& builderFolder, PlatformPictures* checkWith, TextRenderer* captionText, bool check,
                         const std::optional<std::string>& state) {
  const CommandLine cl = ParseCommandLine(args);
  SaverData data;
  LoadSaverData(data, exePath, files, registry, builderFolder);
  const TSaverSetting& s = data.Settings;
  const SaverLocation& loc = data.Location;

  JsonWriter json;
  json.BeginObject();
  json.Key("RunMode").String(RunModeName(cl.Mode));
  json.Key("ParentWindow").Number(cl.ParentWindow);
  json.Key("ExeFolder").String(loc.ExeFolder);
  json.Key("DataFileBaseName").String(loc.DataFileBaseName);
  json.Key("DataFilePath").String(loc.DataFilePath);
  json.Key("BuilderFolder").String(loc.BuilderFolder);
  json.Key("TempImagePath").String(loc.TempImagePath);
  json.Key("DataFileFound").Bool(data.DataFile->WasRead());
  json.Key("DataFileTruncated").Bool(data.DataFile->WasTruncated());  // read as far as its first 64 MB
  WriteSettings(json, s);
  json.Key("Transitions").BeginArray();
  // Writes the numbers of the set bits: with bits 0 and 3 set, the array is [0,3].
  for (size_t style = 0; style < s.Transitions.size(); ++style)
    if (s.Transitions.test(style)) json.Number(static_cast<int64_t>(style));
  json.EndArray();
  const std::pair<const char*, const MediaList*> lists[] = {
      {"Pictures", &s.Pictures}, {"Music", &s.Music}, {"Flash", &s.Flash},
      {"Video", &s.Video},       {"Web", &s.Web}};
  for (auto [name, list] : lists) {
    json.Key(name).BeginArray();
    for (const std::string& item : list->Items()) json.String(item);
    json.EndArray();
  }
  json.Key("Dropped").BeginArray();
  for (const DroppedEntry& d : data.Dropped) {
    json.BeginObject();
    json.Key("Section").String(d.Section);
    json.Key("Key").String(d.Key);
    json.Key("Reason").String(d.Reason);
    json.EndObject();
  }
  json.EndArray();
  // Tells an empty Unshowable that means no problems from one that means nothing was tried.
  json.Key("PicturesChecked").Bool(check);
  json.Key("Unshowable").BeginArray();
  if (check) {
    // The show plays the clips of the picture list (its folders' with ClipsInFolders) as clips.
    std::vector<std::string> pictures, clipPaths = s.Video.Items();
    // Clips named in the picture list join those of the video list; one named in both is still
    // probed once, since CheckClips skips repeats.
    for (const std::string& item : s.Pictures.Items()) (IsClipName(item) ? clipPaths : pictures).push_back(item);
    const PictureCheck checked = CheckPictures(pictures, files, checkWith);
    const ClipCheck clips = CheckClips(clipPaths, files);
    for (const auto* problems : {&checked.Unshowable, &clips.Unshowable})
      for (const UnshowablePicture& u : *problems) {
        json.BeginObject();
        json.Key("Path").String(u.Path);
        json.Key("Reason").String(u.Reason);
        json.EndObject();
      }
    ReportUnshowable(checked);
    ReportProblems(clips.Unshowable, clips.Checked, "clip");
    // Unshowable must be closed before the next two calls, which add keys of their own to the
    // outer object. Without check, those keys are absent.
    json.EndArray();
    WritePictureDetails(json, data, checked, captionText);
    WriteClips(json, clips);
  } else {
    json.EndArray();
  }
  if (state) {
    // Read only: a file that is not this show's is left as it is.
    PictureDeck deck(1);
    // The pictures go in before the memory is read, because their count is one of the things
    // ReadDeckMemory is given. When it returns nothing, Remembered is false and the counts below
    // are those of a fresh deck.
    deck.SetPictures(s.Pictures.Items());
    const std::optional<DeckMemory> memory = ReadDeckMemory(files, *state, ShowHash(loc.DataFilePath), deck.Pictures());
    if (memory) deck.Restore(*memory);
    json.Key("State").BeginObject();
    json.Key("File").String(*state);
    json.Key("Remembered").Bool(memory.has_value());
    json.Key("Pictures").Number(static_cast<int64_t>(deck.Pictures()));
    json.Key("StillToCome").Number(static_cast<int64_t>(deck.StillToCome()));
    json.EndObject();
  }
  json.EndObject();
  return json.Text() + "\n";
}

}  // namespace lumora
