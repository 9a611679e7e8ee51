#include "tools/MakeShow.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <system_error>

#include "pictures/PictureLoader.h"
#include "platform/Platform.h"
#include "settings/SaverData.h"
#include "settings/SaverSetting.h"
#include "settings/Text.h"
#include "tools/CommandLine.h"
#include "tools/Installer.h"
#include "tools/Record.h"

namespace lumora {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// Paths inside the tool are UTF-8 (Linux: the bytes as they are); the file system gets them
// as such, so that any name is reached on Windows too.
fs::path U8Path(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }
std::string U8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

enum class Kind { Pictures, Music };

// What the saver takes of a file by its extension; the first bytes a picture of that kind
// begins with (empty: not checked).
struct Accepted {
  const char* Ext;
  const char* Magic;
  const char* KindName;
};
constexpr Accepted kPictureKinds[] = {{".JPG", "\xFF\xD8\xFF", "JPEG"}, {".JPEG", "\xFF\xD8\xFF", "JPEG"},
                                      {".JPE", "\xFF\xD8\xFF", "JPEG"}, {".GIF", "GIF8", "GIF"},
                                      {".BMP", "BM", "BMP"},           {".PNG", "\x89PNG", "PNG"},
                                      {".WEBP", "RIFF", "WebP"},       {".HEIC", "", "HEIC"},
                                      {".HEIF", "", "HEIF"},           {".HIF", "", "HEIF"},
                                      {".AVIF", "", "AVIF"},           {".AVIFS", "", "AVIF"}};
constexpr Accepted kMusicKinds[] = {{".MP3", "", "MP3"}, {".WAV", "RIFF", "WAVE"}, {".MID", "MThd", "MIDI"},
                                    {".MIDI", "MThd", "MIDI"}, {".WMA", "", "WMA"}};

struct Source {
  std::string Path;  // UTF-8
  std::string Name;  // UTF-8
  uint64_t Size = 0;
};
struct LeftOut {
  std::string Path;
  std::string Why;
};

struct Gathered {
  std::vector<Source> Files;
  std::vector<LeftOut> Left;
  size_t SystemFiles = 0;                // skipped quietly
  size_t OtherKinds = 0;                 // left out for their kind: the kinds taken are said once
  std::vector<std::pair<std::string, size_t>> Unwalked;  // folders whose subfolders hold files of the kind, and how many
};

// The files of one folder, read through the tool's own paths (UTF-8), for the decoders.
class LocalFiles final : public FileSystem {
 public:
  bool FileExists(const std::string& p) override { return Stamp(p).has_value(); }
  std::optional<FileStamp> Stamp(const std::string& p) override {
    std::error_code ec;
    if (!fs::is_regular_file(U8Path(p), ec)) return std::nullopt;
    const uint64_t size = fs::file_size(U8Path(p), ec);
    if (ec) return std::nullopt;
    return FileStamp{size, 0};
  }
  bool FolderExists(const std::string& p) override {
    std::error_code ec;
    return fs::is_directory(U8Path(p), ec);
  }
  std::optional<std::vector<std::string>> ListFiles(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    std::ifstream in(U8Path(p), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    while (in && bytes.size() < maxBytes) {
      in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, maxBytes - bytes.size())));
      bytes.append(buffer, static_cast<size_t>(in.gcount()));
    }
    truncated = bytes.size() == maxBytes && in.peek() != std::char_traits<char>::eof();
    return bytes;
  }
  bool ReplaceFileContent(const std::string&, const std::string&) override { return false; }
};

// What the system and other programs keep among pictures: never anyone's photo. Sidecars hold
// a photo's edits (.AAE), its tags (.XMP) or a camera's thumbnail (.THM).
bool SystemFile(const std::string& name) {
  const std::string folded = FoldedText(name);
  if (name.empty() || name[0] == '.' || folded == FoldedText("Thumbs.db") || folded == FoldedText("desktop.ini") ||
      folded == FoldedText("ehthumbs.db"))
    return true;
  const std::string ext = UpperExtension(name);
  return ext == ".AAE" || ext == ".XMP" || ext == ".THM";
}

bool VideoFile(const std::string& name) {
  const std::string ext = UpperExtension(name);
  for (const char* v : {".MOV", ".MP4", ".M4V", ".3GP", ".AVI", ".MKV", ".WEBM", ".MTS", ".M2TS", ".WMV", ".MPG", ".MPEG"})
    if (ext == v) return true;
  return false;
}

std::span<const Accepted> KindsOf(Kind kind) {
  if (kind == Kind::Pictures) return kPictureKinds;
  return kMusicKinds;
}

// What the saver takes of a file of this name; nothing when it takes no such file.
const Accepted* FindKind(const std::string& name, Kind kind) {
  const std::string ext = UpperExtension(name);
  for (const Accepted& a : KindsOf(kind))
    if (ext == a.Ext) return &a;
  return nullptr;
}

// ".jpg, .jpeg and .gif"
std::string KindList(Kind kind) {
  std::vector<std::string> exts;
  for (const Accepted& a : KindsOf(kind)) {
    std::string e = a.Ext;
    for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::find(exts.begin(), exts.end(), e) == exts.end()) exts.push_back(e);
  }
  std::string out;
  for (size_t i = 0; i < exts.size(); ++i) out += (i == 0 ? "" : i + 1 == exts.size() ? " and " : ", ") + exts[i];
  return out;
}

std::optional<std::string> FirstBytes(const std::string& path, size_t n) {
  bool truncated = false;
  return LocalFiles().ReadFilePrefix(path, n, truncated);
}

void Consider(const fs::directory_entry& e, Kind kind, Gathered& out) {
  const std::string path = U8(e.path()), name = U8(e.path().filename());
  std::error_code ec;
  if (SystemFile(name)) {
    ++out.SystemFiles;
    return;
  }
  if (!e.is_regular_file(ec)) return out.Left.push_back({path, "not a regular file"});
  const Accepted* found = FindKind(name, kind);
  if (!found) {
    if (kind == Kind::Pictures && VideoFile(name)) return out.Left.push_back({path, "a video: videos are not shown yet"});
    ++out.OtherKinds;
    return out.Left.push_back({path, kind == Kind::Pictures ? "not a kind of picture the saver shows"
                                                            : "not a kind of music the saver plays"});
  }
  const uint64_t size = e.file_size(ec);
  if (ec) return out.Left.push_back({path, "its size cannot be read"});
  if (size == 0) return out.Left.push_back({path, "empty"});
  if (kind == Kind::Pictures && size > kMaxPictureFileBytes)
    return out.Left.push_back({path, "larger than any picture the saver shows (1 GiB)"});
  const size_t magic = std::strlen(found->Magic);
  const std::optional<std::string> head = FirstBytes(path, std::max<size_t>(magic, 1));
  if (!head) return out.Left.push_back({path, "cannot be read"});
  if (head->compare(0, magic, found->Magic) != 0)
    return out.Left.push_back({path, std::string("not a ") + found->KindName + " file, whatever its name says"});
  if (kind == Kind::Pictures) {
    LocalFiles files;
    if (std::optional<std::string> why = PictureProblem(path, files, nullptr)) return out.Left.push_back({path, *why});
  }
  out.Files.push_back({path, name, size});
}

// How many files of the kind the folders below hold (hidden folders aside).
size_t FilesBelow(const fs::path& folder, Kind kind) {
  std::error_code ec;
  size_t n = 0;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = U8(it->path().filename());
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it.depth() > 0 && FindKind(name, kind)) ++n;
  }
  return n;
}

// Files by name, then (with subfolders) each subfolder by name; a folder met twice through
// links is walked once.
void Walk(const fs::path& folder, Kind kind, bool subfolders, std::set<fs::path>& seen, Gathered& out) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(folder, ec);
  if (!ec && !seen.insert(canonical).second) return;
  std::vector<fs::directory_entry> files, folders;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2)) files.push_back(*it);
    else if (!SystemFile(U8(it->path().filename()))) folders.push_back(*it);
  }
  if (ec) return out.Left.push_back({U8(folder), "the folder cannot be listed: " + ec.message()});
  const auto byName = [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().u8string() < b.path().filename().u8string();
  };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  for (const auto& f : files) Consider(f, kind, out);
  if (subfolders)
    for (const auto& f : folders) Walk(f.path(), kind, true, seen, out);
  else if (const size_t below = folders.empty() ? 0 : FilesBelow(folder, kind))
    out.Unwalked.emplace_back(U8(folder), below);
}

// Text for the data file: every character the code page holds, others as '?'; a control
// character (a line break would start a line of its own) as a blank.
std::string EncodeText(const std::string& utf8, bool& lossy) {
  std::string out;
  for (char32_t c : SaverTextCodePoints(utf8)) {
    if (c < 0x20 || c == 0x7F) out += ' ';
    else if (std::optional<std::string> e = CodePageCharacter(c)) out += *e;
    else { out += '?'; lossy = true; }
  }
  return out;
}
std::optional<std::string> EncodeExactly(const std::string& utf8) {
  bool lossy = false;
  std::string out = EncodeText(utf8, lossy);
  if (lossy) return std::nullopt;
  return out;
}

// "Sea (2).jpg": the extension, being ASCII, stands at the same place in every encoding.
std::string WithSuffix(const std::string& name, const std::string& suffix) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

// A name kept as a media key: the builder writes "**" for '=', which a key cannot hold.
std::string AsKey(const std::string& encoded) {
  std::string out;
  for (char c : encoded) out += c == '=' ? std::string("**") : std::string(1, c);
  return out;
}

// 0x14C (x86), 0x8664 (x64), or nothing when the file is not a Windows program.
std::optional<uint16_t> PeMachine(const std::string& path) {
  const std::optional<std::string> head = FirstBytes(path, 4096);
  if (!head || head->size() < 0x40 || head->compare(0, 2, "MZ") != 0) return std::nullopt;
  const auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>((*head)[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>((*head)[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>((*head)[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>((*head)[at + 3])) << 24;
  };
  const uint32_t pe = u32(0x3C);
  if (pe > head->size() - 6 || head->compare(pe, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  return static_cast<uint16_t>(static_cast<unsigned char>((*head)[pe + 4]) |
                               static_cast<unsigned char>((*head)[pe + 5]) << 8);
}
const char* Bits(uint16_t machine) { return machine == 0x8664 ? "64-bit" : machine == 0x14C ? "32-bit" : "other"; }

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(U8Path(path), ec);
}

// The builds keep lumora and the saver side by side (Windows) or in sibling trees (Linux).
std::optional<std::string> DefaultSaver(bool wide) {
  const fs::path tool = U8Path(ArgumentToUtf8(ProgramPath()));
  if (tool.empty()) return std::nullopt;
  const uint16_t want = wide ? 0x8664 : 0x14C;
  for (const fs::path& p : {tool.parent_path() / "Lumora.scr",
                            tool.parent_path().parent_path() / (wide ? "win64" : "win32") / "Lumora.scr"}) {
    if (IsFile(U8(p)) && PeMachine(U8(p)) == want) return U8(p);
  }
  return std::nullopt;
}

std::optional<std::string> MatchingMpegLibrary(const std::string& saver, uint16_t machine) {
  const fs::path folder = U8Path(saver).parent_path();
  for (const fs::path& p : {folder / "mpegdll.dll", folder / "mpegdll" / "mpegdll.dll"})
    if (IsFile(U8(p)) && PeMachine(U8(p)) == machine) return U8(p);
  return std::nullopt;
}

// Where a path points, as the saver's own file access compares paths.
std::string Normal(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!out.empty() && out.back() == '/') continue;
      c = '/';
    }
    out += c;
  }
#ifdef _WIN32
  out = FoldedText(out);
#endif
  return out;
}

// The show folder as it will be, for the saver's own load before anything is written: the
// data file from memory, the planned copies as the files they copy.
class PlannedShow final : public ForwardingFileSystem {
 public:
  PlannedShow(FileSystem& inner, std::string folder, std::string dataPath, std::string dataText)
      : ForwardingFileSystem(inner), folder_(Normal(folder + "/")), data_(Normal(dataPath)),
        dataName_(FileNamePart(dataPath)), text_(std::move(dataText)) {}

  void Plan(const std::string& relative, const Source& s) {
    const std::string path = Normal(folder_ + relative);
    planned_[path] = s.Size;
    folders_.insert(path.substr(0, path.rfind('/') + 1));
  }

  bool FileExists(const std::string& p) override {
    return Normal(p) == data_ || planned_.count(Normal(p)) || (!Inside(p) && inner_.FileExists(p));
  }
  std::optional<FileStamp> Stamp(const std::string& p) override {
    if (Normal(p) == data_) return FileStamp{text_.size(), 0};
    if (auto it = planned_.find(Normal(p)); it != planned_.end()) return FileStamp{it->second, 0};
    return Inside(p) ? std::nullopt : inner_.Stamp(p);
  }
  bool FolderExists(const std::string& p) override {
    const std::string n = Normal(p + "/");
    if (n == folder_ || folders_.count(n)) return true;
    return !Inside(p) && inner_.FolderExists(p);
  }
  std::optional<std::vector<std::string>> ListFiles(const std::string& f, const std::string& pattern) override {
    if (Normal(f + "/") != folder_) return inner_.ListFiles(f, pattern);
    std::vector<std::string> names;
    if (MatchesWildcard(dataName_, pattern)) names.push_back(dataName_);
    return names;
  }
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    truncated = false;
    if (Normal(p) != data_) return Inside(p) ? std::nullopt : inner_.ReadFilePrefix(p, maxBytes, truncated);
    truncated = text_.size() > maxBytes;
    return text_.substr(0, maxBytes);
  }
  bool ReplaceFileContent(const std::string&, const std::string&) override { return false; }

 private:
  bool Inside(const std::string& p) const { return Normal(p).compare(0, folder_.size(), folder_) == 0; }

  std::string folder_, data_, dataName_, text_;
  std::map<std::string, uint64_t> planned_;
  std::set<std::string> folders_;
};

struct Options {
  std::string Name, Author, ExitMessage, Out;
  std::string OutArgument, PreviewArgument;  // as given: the saver's own file access takes these
  std::vector<std::string> PictureFolders;
  std::optional<std::string> MusicFolder, Saver, Preview, Installer;
  bool Subfolders = true, Link = false, Replace = false, Wide = false, CaptionExtensions = false,
       RandomOrder = true, Fill = false, CaptionsFromMetadata = false, PositionGiven = false, Motion = false,
       NoSettingsPrompt = false, NoStartMenu = false;
  int Interval = 6, Speed = 3, Position = 0, FontSize = 20;
  std::optional<int> MotionZoom;
  std::string Font = "Arial";
  int32_t Background = 0;  // 0x00BBGGRR
  std::string ExitOn = "mouse";  // as a screensaver ends: a key, a click or a real move
  std::optional<std::vector<int>> Transitions;
};

// "1-20,25,30-31": styles from 1 to 127.
std::optional<std::vector<int>> ParseStyles(const std::string& text) {
  std::vector<int> styles;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const size_t dash = item.find('-');
    const auto lo = ParseWhole(item.substr(0, dash), 1, 127);
    const auto hi = dash == std::string::npos ? lo : ParseWhole(item.substr(dash + 1), 1, 127);
    if (!lo || !hi || *hi < *lo) return std::nullopt;
    for (uint64_t s = *lo; s <= *hi; ++s) styles.push_back(static_cast<int>(s));
    at = comma + 1;
  }
  return styles;
}

std::optional<int32_t> ParseColour(std::string text) {  // RRGGBB, '#' optional
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  const unsigned long rgb = std::stoul(text, nullptr, 16);
  return static_cast<int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

// A text value, refused when empty if it must not be.
bool SetText(const OptionValue& v, std::string& into, bool mayBeEmpty) {
  if (!mayBeEmpty && v.Text.empty()) return false;
  into = v.Text;
  return true;
}

constexpr OptionRow<Options> kMakeShowOptions[] = {
    {"--name", "NAME", "the show's name: NAME.scr and NAME.002 (required)", "--name needs the show's name",
     [](Options& o, const OptionValue& v) { return SetText(v, o.Name, false); }},
    {"--pictures", "DIR", "a folder of pictures; given again for more (one at least)", "--pictures needs a folder",
     [](Options& o, const OptionValue& v) { return o.PictureFolders.push_back(v.Text), true; }},
    {"--subfolders", nullptr, "take the folders' subfolders too (the default)", nullptr,
     [](Options& o, const OptionValue&) { return o.Subfolders = true; }},
    {"--no-subfolders", nullptr, "only the folders themselves, not their subfolders", nullptr,
     [](Options& o, const OptionValue&) { return !(o.Subfolders = false); }},
    {"--music", "DIR", "a folder of music", "--music needs a folder",
     [](Options& o, const OptionValue& v) { return (o.MusicFolder = v.Text).has_value(); }},
    {"--author", "TEXT", "the show's author", "--author needs a name",
     [](Options& o, const OptionValue& v) { return SetText(v, o.Author, true); }},
    {"--exit-message", "TEXT", "said when the show ends (a line break as a new line)", "--exit-message needs a text",
     [](Options& o, const OptionValue& v) { return SetText(v, o.ExitMessage, true); }},
    {"--interval", "SECONDS", "how long each picture is shown, from 1 to 1000 (6)",
     "--interval takes seconds from 1 to 1000",
     [](Options& o, const OptionValue& v) { return SetWhole(v, 1, 1000, o.Interval); }},
    {"--speed", "1-5", "how fast the transitions run, 1 fastest (3)", "--speed takes 1 (fastest) to 5 (slowest)",
     [](Options& o, const OptionValue& v) { return SetWhole(v, 1, 5, o.Speed); }},
    {"--order", "random|list", "the pictures shuffled or in their order (random)", "--order takes random or list",
     [](Options& o, const OptionValue& v) { return SetEither(v, "list", "random", o.RandomOrder); }},
    {"--picture-size", "shrink|fill", "shrink: only larger pictures are scaled down (shrink)",
     "--picture-size takes shrink or fill",
     [](Options& o, const OptionValue& v) { return SetEither(v, "shrink", "fill", o.Fill); }},
    {"--captions", "none|below|above|bottom|top", "where captions go (none)",
     "--captions takes none, below, above, bottom or top",
     [](Options& o, const OptionValue& v) {
       return o.PositionGiven = SetChoice(v, {"none", "below", "above", "bottom", "top"}, o.Position);
     }},
    {"--captions-from", "names|metadata",
     "the file names, or each photo's own description or date, else its name; bottom unless --captions (names)",
     "--captions-from takes names or metadata",
     [](Options& o, const OptionValue& v) { return SetEither(v, "names", "metadata", o.CaptionsFromMetadata); }},
    {"--caption-extensions", nullptr, "captions keep the names' extensions", nullptr,
     [](Options& o, const OptionValue&) { return o.CaptionExtensions = true; }},
    {"--font", "NAME", "the captions' font (Arial)", "--font needs a font name",
     [](Options& o, const OptionValue& v) { return SetText(v, o.Font, false); }},
    {"--font-size", "POINTS", "the captions' size, from 4 to 200 (20)", "--font-size takes points from 4 to 200",
     [](Options& o, const OptionValue& v) { return SetWhole(v, 4, 200, o.FontSize); }},
    {"--background", "RRGGBB", "the colour around the pictures (000000)",
     "--background takes a colour as RRGGBB (ff8000 is orange)",
     [](Options& o, const OptionValue& v) {
       const std::optional<int32_t> c = ParseColour(v.Text);
       if (c) o.Background = *c;
       return c.has_value();
     }},
    {"--exit-on", "mouse|click|key|escape",
     "what ends the show (mouse: a real move, a click or a key, as a screensaver; click: a click or a key)",
     "--exit-on takes mouse, click, key or escape",
     [](Options& o, const OptionValue& v) {
       int on = 0;
       return SetChoice(v, {"mouse", "click", "key", "escape"}, on) && SetText(v, o.ExitOn, false);
     }},
    {"--transitions", "1-20,25", "the transition styles to use, from 1 to 127 (all)",
     "--transitions takes styles from 1 to 127, as 1-20,25",
     [](Options& o, const OptionValue& v) { return (o.Transitions = ParseStyles(v.Text)).has_value(); }},
    {"--motion", nullptr, "each picture moves slowly while it shows (pan and zoom)", nullptr,
     [](Options& o, const OptionValue&) { return o.Motion = true; }},
    {"--motion-zoom", "PERCENT", "how far the moving pictures zoom, from 1 to 40 (12)",
     "--motion-zoom takes a per cent from 1 to 40",
     [](Options& o, const OptionValue& v) {
       int zoom = 0;
       return SetWhole(v, 1, 40, zoom) && (o.MotionZoom = zoom).has_value();
     }},
    {"--link", nullptr, "entries name the original files instead of copies", nullptr,
     [](Options& o, const OptionValue&) { return o.Link = true; }},
    {"--64-bit", nullptr, "the 64-bit saver (32-bit unless given)", nullptr,
     [](Options& o, const OptionValue&) { return o.Wide = true; }},
    {"--saver", "PATH", "the saver to copy, instead of the one built beside the tool",
     "--saver needs the path of a saver (.scr)",
     [](Options& o, const OptionValue& v) { return (o.Saver = v.Text).has_value(); }},
    {"--replace", nullptr, "write into an existing OUT", nullptr,
     [](Options& o, const OptionValue&) { return o.Replace = true; }},
    {"--installer", "SETUP.exe", "also one Windows setup program that installs the show for its user (needs NSIS)",
     "--installer needs the path of the setup program (.exe)",
     [](Options& o, const OptionValue& v) { return (o.Installer = v.Text).has_value(); }},
    {"--no-settings-prompt", nullptr, "the setup program does not open the screen saver settings at its end", nullptr,
     [](Options& o, const OptionValue&) { return o.NoSettingsPrompt = true; }},
    {"--no-start-menu", nullptr, "the setup program makes no Start-menu shortcut to the show's settings", nullptr,
     [](Options& o, const OptionValue&) { return o.NoStartMenu = true; }},
    {"--preview", "OUT.gif", "an animation of the show's first 10 seconds", "--preview needs the path of a .gif",
     [](Options& o, const OptionValue& v) {
       o.Preview = v.Text;
       o.PreviewArgument = v.Raw;
       return true;
     }},
};

constexpr CommandTable<Options> kMakeShowCommand{
    "make-show --name NAME --pictures DIR [--pictures DIR...] [--music DIR] [options] OUT",
    "  A show folder OUT, ready to install on Windows: NAME.scr (a copy of the saver), NAME.002\n"
    "  and copies of the pictures and music in OUT/Pictures and OUT/Music.\n",
    kMakeShowOptions,
    [](Options& o, const OptionValue& v) {
      if (!o.Out.empty()) return false;
      o.Out = v.Text;
      o.OutArgument = v.Raw;
      return true;
    },
    nullptr, ArgumentToUtf8};

std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o) {
  if (auto e = ParseCommandLine(kMakeShowCommand, args, o)) return e;
  if (o.Name.empty()) return "make-show needs --name NAME";
  if (o.PictureFolders.empty()) return "make-show needs at least one --pictures FOLDER";
  if (o.Out.empty()) return "make-show needs the folder to write the show into";
  // Captions from the photos themselves are captions: at the bottom unless placed.
  if (o.CaptionsFromMetadata && !o.PositionGiven) o.Position = 3;
  if (o.MotionZoom && !o.Motion) return "--motion-zoom goes with --motion";
  if (o.Installer && o.Link) return "--installer copies the show: it does not go with --link";
  if ((o.NoSettingsPrompt || o.NoStartMenu) && !o.Installer)
    return std::string(o.NoSettingsPrompt ? "--no-settings-prompt" : "--no-start-menu") + " goes with --installer";
  return std::nullopt;
}

// The data file, in the code page of data files, with Windows line endings.
class DataText {
 public:
  void Section(const char* name) { text_ += std::string("[") + name + "]\r\n"; }
  void Key(const std::string& key, const std::string& value) { text_ += key + "=" + value + "\r\n"; }
  void Key(const std::string& key, int64_t value) { Key(key, std::to_string(value)); }
  void Comment(const std::string& text) { text_ += "; " + text + "\r\n"; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// "1 picture", "2 pictures".
std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

constexpr const char* kMadeBy = "Made by lumora make-show";

// Text of a data file as UTF-8: its code page is Windows' ANSI one there, Windows-1252 here.
std::string DataTextToUtf8(const std::string& text) {
#ifdef _WIN32
  return ArgumentToUtf8(text);
#else
  return SaverTextToUtf8(text);
#endif
}

// What make-show wrote of the shows made earlier in the folder, relative ('/' between folders):
// each one's data file and saver, the MP3 library, and the copies its lists name in Pictures
// and Music. A data file that make-show did not write names nothing, nor does an entry that
// leads anywhere else.
std::vector<std::string> EarlierShowFiles(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (UpperExtension(U8(it->path().filename())) != ".002" || !it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::string line, section;
    if (!std::getline(in, line) || line.find(kMadeBy) == std::string::npos) continue;
    const std::string stem = U8(it->path().stem());
    for (const char* ext : {".002", ".scr"}) files.push_back(stem + ext);
    files.push_back("mpegdll.dll");
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        section = FoldedText(line);
        continue;
      }
      if (section != "[pictures]" && section != "[music]") continue;
      std::string key = line.substr(0, line.find('='));
      for (size_t at; (at = key.find("**")) != std::string::npos;) key.replace(at, 2, "=");
      const size_t cut = key.find('\\');
      const std::string top = key.substr(0, cut), name = cut == std::string::npos ? "" : key.substr(cut + 1);
      if ((top != "Pictures" && top != "Music") || name.empty() || name == "." || name == ".." ||
          name.find_first_of("\\/:") != std::string::npos)
        continue;
      files.push_back(top + "/" + DataTextToUtf8(name));
    }
  }
  return files;
}

// Removes what the earlier shows wrote that the new one does not hold; the user's own files
// stay. Says how many went.
void RemoveEarlierFiles(const fs::path& folder, const std::vector<std::string>& earlier,
                        const std::vector<std::string>& now) {
  std::set<std::string> kept;
  for (const std::string& f : now) kept.insert(Normal(f));
  size_t removed = 0;
  for (const std::string& f : earlier) {
    std::error_code ec;
    const fs::path path = folder / U8Path(f);
    if (kept.count(Normal(f)) || !fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    if (fs::remove(path, ec)) ++removed;
    else if (ec) std::fprintf(stderr, "lumora: cannot remove %s: %s\n", U8(path).c_str(), ec.message().c_str());
  }
  for (const char* sub : {"Pictures", "Music"}) {
    std::error_code ec;
    if (fs::is_empty(folder / sub, ec)) fs::remove(folder / sub, ec);
  }
  if (removed) std::printf("replaced: %s of the earlier show removed\n", Count(removed, "file", "files").c_str());
}

std::string Megabytes(uint64_t bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buffer;
}

void PrintLeftOut(const std::vector<LeftOut>& left, const Gathered& pictures, const Gathered& music) {
  constexpr size_t kShown = 30;
  for (size_t i = 0; i < left.size() && i < kShown; ++i)
    std::fprintf(stderr, "  left out: %s: %s\n", left[i].Path.c_str(), left[i].Why.c_str());
  if (left.size() > kShown) std::fprintf(stderr, "  ... and %zu more left out\n", left.size() - kShown);
  if (pictures.OtherKinds) std::fprintf(stderr, "  the saver shows %s\n", KindList(Kind::Pictures).c_str());
  if (music.OtherKinds) std::fprintf(stderr, "  the saver plays %s\n", KindList(Kind::Music).c_str());
}

struct Planned {
  const Source* From;
  std::string Entry;       // the media key, relative to the show folder or the original's path
  std::string FileName;    // encoded, for the captions section
  std::string Relative;    // the copy's path in the show folder, '/' between folders (UTF-8)
  bool Renamed = false;    // the copy's name is not the original's
};


// A file name as a made show stores it: the characters that the code page of data files
// holds and Windows allows in names, each other one as '_', no trailing dots or blanks.
struct ShowFileName {
  std::string Encoded;  // in the data files' code page, for the data file
  std::string Utf8;     // the same characters, for the file system
};
ShowFileName SafeShowFileName(const std::string& name) {
  ShowFileName out;
  for (char32_t c : SaverTextCodePoints(name)) {
    std::optional<std::string> e;
    if (c >= 0x20 && c != 0x7F && !(c < 0x80 && std::strchr("\\/:*?\"<>|", static_cast<int>(c))))
      e = CodePageCharacter(c);
    if (!e) {
      out.Encoded += '_';
      out.Utf8 += '_';
    } else {
      out.Encoded += *e;
      AppendUtf8(out.Utf8, c);
    }
  }
  // Windows drops trailing dots and blanks from names.
  while (!out.Encoded.empty() && (out.Encoded.back() == '.' || out.Encoded.back() == ' ')) {
    out.Encoded.pop_back();
    out.Utf8.pop_back();
  }
  if (out.Encoded.empty()) out = {"_", "_"};
  // The data file reads a line that begins with '[' as a section and one with ';' as a
  // comment, and drops leading blanks from names.
  if (out.Encoded[0] == '[' || out.Encoded[0] == ';' || out.Encoded[0] == ' ') out.Encoded[0] = out.Utf8[0] = '_';
  // Windows opens CON, NUL, COM1 ... as devices, whatever follows the name's first dot.
  const std::string stem = FoldedText(out.Encoded.substr(0, out.Encoded.find('.')));
  std::string trimmed = stem;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  const bool numbered = trimmed.size() == 4 && (trimmed.compare(0, 3, FoldedText("COM")) == 0 ||
                                                trimmed.compare(0, 3, FoldedText("LPT")) == 0) &&
                        trimmed[3] >= '1' && trimmed[3] <= '9';
  bool device = numbered;
  for (const char* name : {"CON", "PRN", "AUX", "NUL"}) device = device || trimmed == FoldedText(name);
  if (device) {
    out.Encoded.insert(stem.size(), "_");
    out.Utf8.insert(stem.size(), "_");
  }
  return out;
}

// Where to get the tool that makes setup programs, on the system the tool runs on.
std::string MakensisMissing() {
#ifdef _WIN32
  return "--installer needs NSIS's makensis.exe, looked for in the folders of the search path (PATH) only: "
         "install NSIS (nsis.sourceforge.io) and add its folder (as C:\\Program Files (x86)\\NSIS) to PATH";
#else
  return "--installer needs NSIS's makensis on the search path (Debian: apt install nsis)";
#endif
}

// The setup program, made by makensis from a script written beside it for as long as it runs.
int MakeInstaller(const InstallerPlan& plan) {
  for (const std::string* path : {&plan.ShowFolder, &plan.OutFile})
    if (path->find_first_of("\"*?") != std::string::npos)
      return Fail("a setup program cannot be made from or into a path with \" * or ?: " + *path);
  const fs::path script = U8Path(plan.OutFile + ".nsi");
  {
    std::ofstream file(script, std::ios::binary | std::ios::trunc);
    const std::string text = InstallerScript(plan);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.flush()) return Fail("cannot write " + U8(script));
  }
  const int made = RunProgram({"makensis", "-V1", "-NOCD", "-INPUTCHARSET", "UTF8", U8(script)});
  std::error_code ec;
  fs::remove(script, ec);
  if (made < 0) return Fail(MakensisMissing());
  if (made != 0) return Fail("makensis could not make " + plan.OutFile);
  const uint64_t size = fs::file_size(U8Path(plan.OutFile), ec);
  std::printf("installer: %s, %s (the show's files %s)\n", plan.OutFile.c_str(), Megabytes(size).c_str(),
              Megabytes(plan.Bytes).c_str());
  return 0;
}

}  // namespace

std::string MakeShowHelp() { return CommandHelp(kMakeShowCommand); }

int MakeShowCommand(const std::vector<std::string>& args) {
  Options o;
  if (std::optional<std::string> problem = ParseOptions(args, o)) return Fail(*problem);

  // The name becomes the files' names as far as the code page allows (others as '_'); the show
  // shows it as given (the saver draws UTF-8 where the code page lacks a character).
  if (o.Name.find_first_of("\\/:*?\"<>|~") != std::string::npos ||
      std::any_of(o.Name.begin(), o.Name.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }))
    return Fail("--name must be a file name without \\ / : * ? \" < > | ~: " + o.Name);
  const ShowFileName stem = SafeShowFileName(o.Name);
  const std::string shownName = EncodeExactly(o.Name).value_or(o.Name);
  const std::string* encodedName = &stem.Encoded;

  // Every tool the command needs is there before anything is written.
  if (o.Installer && !FindProgram("makensis")) return Fail(MakensisMissing() + ": nothing was written");

  const fs::path out = fs::absolute(U8Path(o.Out));
  std::error_code ec;
  if (fs::exists(out, ec) && !o.Replace)
    return Fail(U8(out) + " exists already: give --replace to write the show into it");
  if (fs::exists(out, ec) && !fs::is_directory(out, ec)) return Fail(U8(out) + " is not a folder");
  // Read before the new data file takes the place of the old one.
  const std::vector<std::string> earlier = o.Replace ? EarlierShowFiles(out) : std::vector<std::string>{};

  // The saver, and the MP3 library of the same architecture.
  std::optional<std::string> saver = o.Saver ? std::optional(*o.Saver) : DefaultSaver(o.Wide);
  if (!saver && !o.Saver && !o.Wide && (saver = DefaultSaver(true)))
    std::fprintf(stderr, "lumora: no 32-bit saver is built here: the show gets the 64-bit one (%s)\n", saver->c_str());
  if (!saver) {
    return Fail(std::string("no ") + (o.Wide ? "64" : "32") +
                "-bit Lumora.scr found beside this tool or in the build trees: build one (bash scripts/build.sh " +
                (o.Wide ? "win64" : "win32") + ") or give --saver PATH" + (o.Wide ? "" : " (--64-bit takes a 64-bit build)"));
  }
  const std::optional<uint16_t> machine = PeMachine(*saver);
  if (!IsFile(*saver) || !machine) return Fail(*saver + " is not a Windows program");
  if (o.Saver && o.Wide && *machine != 0x8664) return Fail(*saver + " is not a 64-bit saver");

  // An earlier show in OUT is not a source of this one.
  Gathered pictures, music;
  std::set<fs::path> seen;
  const auto notTheShow = [&] {
    seen.clear();
    if (fs::is_directory(out, ec)) seen.insert(fs::canonical(out, ec));
  };
  notTheShow();
  // Copies are written into OUT: a source there could be written over while it is read.
  const auto insideOut = [&](const std::string& folder) {
    std::error_code e;
    if (o.Link || !fs::is_directory(out, e)) return false;
    const fs::path show = fs::canonical(out, e), source = fs::canonical(U8Path(folder), e);
    if (e) return false;
    const auto [end, at] = std::mismatch(show.begin(), show.end(), source.begin(), source.end());
    return end == show.end();
  };
  for (const std::string& folder : o.PictureFolders)
    if (insideOut(folder))
      return Fail("the picture folder " + folder + " is inside " + U8(out) +
                  ", which the show's copies are written into: make the show in another folder, or move the pictures out first");
  if (o.MusicFolder && insideOut(*o.MusicFolder))
    return Fail("the music folder " + *o.MusicFolder + " is inside " + U8(out) +
                ", which the show's copies are written into: make the show in another folder, or move the music out first");
  for (const std::string& folder : o.PictureFolders) {
    if (!fs::is_directory(U8Path(folder), ec)) return Fail("the picture folder " + folder + " is not a folder");
    Walk(U8Path(folder), Kind::Pictures, o.Subfolders, seen, pictures);
  }
  if (o.MusicFolder) {
    if (!fs::is_directory(U8Path(*o.MusicFolder), ec)) return Fail("the music folder " + *o.MusicFolder + " is not a folder");
    notTheShow();
    Walk(U8Path(*o.MusicFolder), Kind::Music, o.Subfolders, seen, music);
  }

  // Entries: copies under safe, distinct names in Pictures and Music, or the originals.
  std::vector<LeftOut> left = pictures.Left;
  left.insert(left.end(), music.Left.begin(), music.Left.end());
  const auto plan = [&](const Gathered& g, const char* folder, std::vector<Planned>& into) {
    std::set<std::string> taken, keys;
    for (const Source& s : g.Files) {
      if (o.Link) {
        const std::string original = U8(fs::absolute(U8Path(s.Path)));
        if (std::any_of(original.begin(), original.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }) ||
            original.find("**") != std::string::npos) {
          left.push_back({s.Path, "its path holds a control character or **, which a data file cannot keep"});
          continue;
        }
        const std::optional<std::string> path = EncodeExactly(original);
        if (!path) {
          left.push_back({s.Path, "its path cannot be written in the Windows code page: copy the show instead of --link"});
          continue;
        }
        if (!keys.insert(FoldedText(*path)).second) {
          left.push_back({s.Path, "differs from another file's path only in letter case"});
          continue;
        }
        into.push_back({&s, AsKey(*path), std::string(FileNamePart(*path)), ""});
        continue;
      }
      const ShowFileName safe = SafeShowFileName(s.Name);
      ShowFileName name = safe;
      for (int n = 2; !taken.insert(FoldedText(name.Encoded)).second; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = {WithSuffix(safe.Encoded, suffix), WithSuffix(safe.Utf8, suffix)};
      }
      into.push_back({&s, AsKey(std::string(folder) + "\\" + name.Encoded), name.Encoded,
                      std::string(folder) + "/" + name.Utf8, name.Utf8 != s.Name});
    }
  };
  std::vector<Planned> shownPictures, tracks;
  plan(pictures, "Pictures", shownPictures);
  plan(music, "Music", tracks);

  if (shownPictures.empty()) {
    PrintLeftOut(left, pictures, music);
    return Fail("no picture the saver can show was found in the picture folders: nothing was written");
  }

  const bool anyMp3 = std::any_of(tracks.begin(), tracks.end(),
                                  [](const Planned& p) { return UpperExtension(p.From->Name) == ".MP3"; });
  const std::optional<std::string> mpegLibrary = anyMp3 ? MatchingMpegLibrary(*saver, *machine) : std::nullopt;
  if (anyMp3 && !mpegLibrary) {
    std::fprintf(stderr, "lumora: no %s mpegdll.dll beside %s: MP3 tracks will play through the system's media player\n",
                 Bits(*machine), saver->c_str());
  }

  // The data file.
  bool lossy = false;
  DataText data;
  data.Comment(std::string(kMadeBy) + " " LUMORA_VERSION ".");
  data.Section("Set");
  data.Key("ScrName", shownName);
  if (!o.Author.empty()) data.Key("Author", EncodeText(o.Author, lossy));
  if (!o.ExitMessage.empty()) {
    std::string message;
    for (char c : o.ExitMessage) message += c == '\n' ? std::string("$$") : c == '\r' ? std::string() : std::string(1, c);
    data.Key("nagText", EncodeText(message, lossy));
  }
  data.Key("ImageInterval", o.Interval);
  data.Key("EffectSpeed2", o.Speed);
  data.Key("RandomImage", o.RandomOrder);
  data.Key("StetchImage", o.Fill);
  data.Key("BackgroundColor", o.Background);
  data.Key("PlayMusic", !tracks.empty());
  data.Key("MouseMove", o.ExitOn == "mouse");
  data.Key("MousePress", o.ExitOn == "mouse" || o.ExitOn == "click");
  data.Key("KeyboardPress", o.ExitOn != "escape");
  data.Key("OnlyEscKeyExit", o.ExitOn == "escape");
  if (anyMp3 && !mpegLibrary) data.Key("MediaPlayerMp3", 1);
  if (!o.Link) data.Key(kMediaRelativeToSaverKey, 1);
  if (o.NoStartMenu) data.Key("Build_NotCreateIcons", 1);
  if (o.NoSettingsPrompt) data.Key("Build_DisableSetupPrompt", 1);
  if (o.Motion) data.Key("Motion", 1);
  if (o.MotionZoom) data.Key("MotionZoom", *o.MotionZoom);
  data.Section("Caption");
  data.Key("Position", o.Position);
  if (o.CaptionsFromMetadata) data.Key("CaptionFromMetadata", 1);
  if (o.Position != 0) {
    data.Key("FontName", EncodeText(o.Font, lossy));
    data.Key("FontSize", o.FontSize);
    data.Key("FontColor", 16777215);
  }
  data.Section("Pictures");
  for (const Planned& p : shownPictures) data.Key(p.Entry, "1");
  if (!tracks.empty()) {
    data.Section("Music");
    for (const Planned& p : tracks) data.Key(p.Entry, "1");
  }
  // A copy that could not keep its name is captioned with the original one (in UTF-8 where the
  // code page lacks its characters); a caption entry would hide the photo's own description.
  std::vector<std::pair<std::string, std::string>> captions;
  for (const Planned& p : shownPictures) {
    if (p.FileName.find('=') != std::string::npos) continue;
    if (o.CaptionExtensions && o.Position != 0 && !p.Renamed) captions.emplace_back(p.FileName, p.FileName);
    if (!p.Renamed || o.CaptionsFromMetadata) continue;
    std::string shown = o.CaptionExtensions ? p.From->Name : BaseNameOf(p.From->Name);
    for (char& c : shown) if ((c >= 0 && c < 0x20) || c == 0x7F) c = ' ';
    captions.emplace_back(p.FileName, EncodeExactly(shown).value_or(shown));
  }
  if (!captions.empty()) {
    data.Section("captions");
    for (const auto& [key, value] : captions) data.Key(key, value);
  }
  if (o.Transitions) {
    data.Section("Transitions");
    for (int style = 1; style <= 127; ++style)
      if (std::find(o.Transitions->begin(), o.Transitions->end(), style) == o.Transitions->end()) data.Key(std::to_string(style * 3), 0);
    if (std::any_of(o.Transitions->begin(), o.Transitions->end(), [](int s) { return s >= 119 && s <= 122; }))
      std::fprintf(stderr, "lumora: styles 119 to 122 are never run by the saver; they stay off\n");
  }
  if (lossy) std::fprintf(stderr, "lumora: characters the Windows code page lacks are written as '?'\n");

  // What the saver will make of it, through its own load, before anything is written.
  const std::string outText = FullPath(o.OutArgument);
  const std::string scrPath = outText + kSeparator + *encodedName + ".scr";
  auto files = MakeFileSystem();
  auto registry = MakeRegistry();
  PlannedShow planned(*files, outText, outText + kSeparator + *encodedName + ".002", data.Text());
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) {
        std::string relative = p.Entry;
        for (size_t at; (at = relative.find("**")) != std::string::npos;) relative.replace(at, 2, "=");
        planned.Plan(relative, *p.From);
      }
  SaverData loaded;
  LoadSaverData(loaded, scrPath, planned, *registry, std::nullopt);
  if (loaded.Settings.Pictures.Count() != shownPictures.size() || loaded.Settings.Music.Count() != tracks.size()) {
    for (const DroppedEntry& d : loaded.Dropped)
      std::fprintf(stderr, "  the saver would leave out [%s] %s: %s\n", d.Section.c_str(), SaverTextToUtf8(d.Key).c_str(),
                   d.Reason.c_str());
    return Fail("the saver would not take every entry of the show: nothing was written");
  }

  uint64_t pictureBytes = 0, musicBytes = 0;
  for (const Planned& p : shownPictures) pictureBytes += p.From->Size;
  for (const Planned& p : tracks) musicBytes += p.From->Size;
  std::printf("%s: %s (%s), %s (%s), %s, %s saver\n", o.Name.c_str(),
              Count(shownPictures.size(), "picture", "pictures").c_str(), Megabytes(pictureBytes).c_str(),
              Count(tracks.size(), "music track", "music tracks").c_str(), Megabytes(musicBytes).c_str(),
              o.Link ? "linked to where they are" : "copied into the show", Bits(*machine));
  if (!left.empty()) {
    std::printf("%s left out (listed on standard error)\n", Count(left.size(), "file", "files").c_str());
    PrintLeftOut(left, pictures, music);
  }
  if (const size_t system = pictures.SystemFiles + music.SystemFiles)
    std::printf("%s of the system's, hidden ones and sidecars (Thumbs.db, .DS_Store, .AAE, .XMP, ...) passed over\n",
                Count(system, "file", "files").c_str());
  for (const Gathered* g : {&pictures, &music})
    for (const auto& [folder, below] : g->Unwalked)
      std::printf("%s: %s in its subfolders left out by --no-subfolders\n", folder.c_str(),
                  (g == &pictures ? Count(below, "picture", "pictures") : Count(below, "music file", "music files")).c_str());

  // The show folder.
  const auto copy = [&](const std::string& from, const fs::path& to) {
    std::error_code e;
    fs::copy_file(U8Path(from), to, fs::copy_options::overwrite_existing, e);
    if (e) std::fprintf(stderr, "lumora: cannot copy %s to %s: %s\n", from.c_str(), U8(to).c_str(), e.message().c_str());
    return !e;
  };
  fs::create_directories(out, ec);
  if (!o.Link) {
    if (!shownPictures.empty()) fs::create_directories(out / "Pictures", ec);
    if (!tracks.empty()) fs::create_directories(out / "Music", ec);
  }
  if (ec) return Fail("cannot make the folder " + U8(out) + ": " + ec.message());
  bool ok = true;
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) ok = ok && copy(p.From->Path, out / U8Path(p.Relative));
  ok = ok && copy(*saver, out / U8Path(stem.Utf8 + ".scr"));
  if (ok && mpegLibrary) ok = copy(*mpegLibrary, out / "mpegdll.dll");
  if (ok) {
    std::ofstream dataFile(out / U8Path(stem.Utf8 + ".002"), std::ios::binary | std::ios::trunc);
    dataFile.write(data.Text().data(), static_cast<std::streamsize>(data.Text().size()));
    ok = static_cast<bool>(dataFile.flush());
    if (!ok) std::fprintf(stderr, "lumora: cannot write %s\n", U8(out / U8Path(stem.Utf8 + ".002")).c_str());
  }
  if (!ok) return Fail("the show in " + U8(out) + " is incomplete");
  std::printf("written: %s\n", U8(out / U8Path(stem.Utf8 + ".scr")).c_str());
  std::vector<std::string> written{stem.Utf8 + ".002", stem.Utf8 + ".scr"};
  if (mpegLibrary) written.push_back("mpegdll.dll");
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) written.push_back(p.Relative);
  RemoveEarlierFiles(out, earlier, written);

  if (o.Installer) {
    InstallerPlan setup{stem.Utf8, o.Name, o.Author, LUMORA_VERSION, U8(out), {}, 0, U8(fs::absolute(U8Path(*o.Installer))),
                        *machine == 0x8664, !loaded.Settings.Build_DisableSetupPrompt,
                        !loaded.Settings.Build_NotCreateIcons};
    setup.Files = written;
    std::sort(setup.Files.begin(), setup.Files.end());
    for (const std::string& f : setup.Files) setup.Bytes += fs::file_size(out / U8Path(f), ec);
    if (int failed = MakeInstaller(setup)) return failed;
  }

  if (o.Preview) {
    if (const int failed = RecordCommand({scrPath, "--seconds", "10", o.PreviewArgument})) return failed;
    std::printf("preview: %s (the show's first 10 seconds)\n", o.Preview->c_str());
  }
  return 0;
}

}  // namespace lumora
