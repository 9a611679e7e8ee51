/*
 * Walks folders and sorts what lies in them into files taken and files left out with a reason.
 * WalkUnder lists one folder, passes its files by name to Consider, then goes into the subfolders
 * or only counts what they hold. Consider makes the cheap checks of name, type, size and first
 * bytes before a picture is decoded. Results are appended to the caller's Gathered, and the
 * caller's set of seen folders carries over from one Walk to the next.
 */
#include "tools/ShowSources.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "pictures/PictureLoader.h"
#include "settings/PictureNames.h"
#include "settings/SaverLocation.h"
#include "settings/Text.h"

namespace lumora::makeshow {

namespace {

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
  // Gives nothing only when the file cannot be opened; an empty file gives an empty string.
  std::optional<std::string> ReadFilePrefix(const std::string& p, size_t maxBytes, bool& truncated) override {
    std::ifstream in(U8Path(p), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes;
    char buffer[1 << 16];
    while (in && bytes.size() < maxBytes) {
      in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, maxBytes - bytes.size())));
      bytes.append(buffer, static_cast<size_t>(in.gcount()));
    }
    // Reaching maxBytes does not yet mean that more follows: a 10-byte file read with a limit of
    // 10 is whole, and only the peek tells it from an 11-byte one.
    truncated = bytes.size() == maxBytes && in.peek() != std::char_traits<char>::eof();
    return bytes;
  }
  bool ReplaceFileContent(const std::string&, const std::string&) override { return false; }
};

// HEIF and AVIF files begin with a box length that varies, so there is no fixed start to compare.
// RIFF is only the container: a WAVE file named .webp passes this check and is left to the decode.
constexpr Accepted kPictureKinds[] = {{".JPG", "\xFF\xD8\xFF", "JPEG"}, {".JPEG", "\xFF\xD8\xFF", "JPEG"},
                                      {".JPE", "\xFF\xD8\xFF", "JPEG"}, {".GIF", "GIF8", "GIF"},
                                      {".BMP", "BM", "BMP"},           {".PNG", "\x89PNG", "PNG"},
                                      {".WEBP", "RIFF", "WebP"},       {".HEIC", "", "HEIC"},
                                      {".HEIF", "", "HEIF"},           {".HIF", "", "HEIF"},
                                      {".AVIF", "", "AVIF"},           {".AVIFS", "", "AVIF"}};
// The order of the rows is also the order in which KindList names the extensions to the user.
constexpr Accepted kMusicKinds[] = {{".MP3", "", "MP3"}, {".WAV", "RIFF", "WAVE"}, {".MID", "MThd", "MIDI"},
                                    {".MIDI", "MThd", "MIDI"}, {".WMA", "", "WMA"}};


}  // namespace

// Names are compared without regard to case. WalkUnder asks this of folders too, so one whose name
// begins with a dot is not entered.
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

const Accepted* FindKind(const std::string& name, Kind kind) {
  const std::string ext = UpperExtension(name);
  for (const Accepted& a : KindsOf(kind))
    if (ext == a.Ext) return &a;
  return nullptr;
}

// The first extension is tested for before the last, so a single one gets no "and". Music gives
// ".mp3, .wav, .mid, .midi and .wma".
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

// Each file ends in exactly one place: counted in SystemFiles, put in Left with the first reason
// that applies, or put in Files. The order of the checks therefore decides which reason the user
// reads.
void Consider(const fs::directory_entry& e, Kind kind, Gathered& out, const std::string& under, const Sieve& sieve) {
  const std::string path = U8(e.path()), name = U8(e.path().filename());
  std::error_code ec;
  if (SystemFile(name)) {
    ++out.SystemFiles;
    return;
  }
  if (!e.is_regular_file(ec)) return out.Left.push_back({path, "not a regular file"});
  const Accepted* found = FindKind(name, kind);
  if (!found) {
    // Returns before OtherKinds is counted, so videos alone do not bring up the list of kinds the
    // saver takes.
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
  // Kinds without fixed first bytes are opened as well, so that a file that cannot be opened is
  // reported here.
  const std::optional<std::string> head = FirstBytes(path, std::max<size_t>(magic, 1));
  if (!head) return out.Left.push_back({path, "cannot be read"});
  // A file shorter than the expected bytes compares unequal: a .jpg holding only FF D8 is left
  // out. With an empty Magic nothing is compared and the file passes.
  if (head->compare(0, magic, found->Magic) != 0)
    return out.Left.push_back({path, std::string("not a ") + found->KindName + " file, whatever its name says"});
  if (kind == Kind::Pictures) {
    // The patterns and the screenshot names need only the path, so they come before the costly
    // decode. They apply to pictures alone.
    for (const std::string& pattern : sieve.Exclude)
      if (MatchesGlob(under, pattern)) return out.Left.push_back({path, "left out by --exclude " + pattern});
    if (sieve.PhotosOnly && NamedAsScreenshot(under))
      return out.Left.push_back({path, "a screenshot, by its name (--photos-only)"});
    LocalFiles files;
    LoadedSize own;
    PictureLook look;
    // A returned text is the reason to leave the picture out. This has to come before the camera
    // test, which reads own, and before look is stored with the file.
    if (std::optional<std::string> why = PictureProblem(path, files, nullptr, &own, &look))
      return out.Left.push_back({path, *why});
    if (sieve.PhotosOnly && !MadeByACamera(own))
      return out.Left.push_back({path, "no camera made it: it names no camera and no date taken (--photos-only)"});
    return out.Files.push_back({path, name, size, look});
  }
  out.Files.push_back({path, name, size, {}});
}

// How many files of the kind the folders below hold (hidden folders aside).
size_t FilesBelow(const fs::path& folder, Kind kind) {
  std::error_code ec;
  size_t n = 0;
  // Folders reached through links are not entered here, though WalkUnder enters them. An error
  // ends the count early with what was found so far.
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = U8(it->path().filename());
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    // Depth 0 is the folder itself, whose files WalkUnder has already passed to Consider.
    if (it.depth() > 0 && FindKind(name, kind)) ++n;
  }
  return n;
}

namespace {

void WalkUnder(const fs::path& root, const fs::path& folder, Kind kind, bool subfolders, std::set<fs::path>& seen,
               Gathered& out, const Sieve& sieve) {
  std::error_code ec;
  // The canonical path has its links resolved, so a link back to a parent folder is recognised;
  // without this the recursion would go round in circles. If it cannot be had, the walk goes on
  // and the listing below reports the trouble.
  const fs::path canonical = fs::canonical(folder, ec);
  if (!ec && !seen.insert(canonical).second) return;
  std::vector<fs::directory_entry> files, folders;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    // An entry whose type cannot be read, or a link that leads nowhere, goes with the files, where
    // Consider gives it a reason.
    if (!it->is_directory(e2)) files.push_back(*it);
    else if (!SystemFile(U8(it->path().filename()))) folders.push_back(*it);
  }
  // A listing that breaks off drops the entries already read as well, so the folder is reported
  // and none of it is taken.
  if (ec) return out.Left.push_back({U8(folder), "the folder cannot be listed: " + ec.message()});
  const auto byName = [](const fs::directory_entry& a, const fs::directory_entry& b) {
    // Directory order is unspecified, so sorting keeps a show the same from run to run. Names
    // compare by their bytes: 10.jpg comes before 2.jpg, and B.jpg before a.jpg.
    return a.path().filename().u8string() < b.path().filename().u8string();
  };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  // The path is taken from the root and not from this folder: below /p, the file /p/2020/sea.jpg
  // is matched as 2020/sea.jpg.
  for (const auto& f : files) Consider(f, kind, out, U8(f.path().lexically_relative(root)), sieve);
  // Without subfolders, the files below are only counted, and the folder is noted in Unwalked when
  // there are some.
  if (subfolders)
    for (const auto& f : folders) WalkUnder(root, f.path(), kind, true, seen, out, sieve);
  else if (const size_t below = folders.empty() ? 0 : FilesBelow(folder, kind))
    out.Unwalked.emplace_back(U8(folder), below);
}

}  // namespace

void Walk(const fs::path& folder, Kind kind, bool subfolders, std::set<fs::path>& seen, Gathered& out,
          const Sieve& sieve) {
  WalkUnder(folder, folder, kind, subfolders, seen, out, sieve);
}

}  // namespace lumora::makeshow
