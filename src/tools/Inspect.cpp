#include "tools/Inspect.h"

#include "host/CommandLine.h"
#include "settings/SaverData.h"
#include "tools/Json.h"

namespace lumora {

namespace {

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

}  // namespace

std::string InspectSaver(const std::string& exePath, const std::vector<std::string>& args,
                         FileSystem& files, Registry& registry,
                         const std::optional<std::string>& builderFolder) {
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
  json.EndObject();
  return json.Text() + "\n";
}

}  // namespace lumora
