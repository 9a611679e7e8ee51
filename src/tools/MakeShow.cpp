/*
 * Turns folders of pictures and music into a show: a folder with the saver, its data file and,
 * unless linked, copies of the media, and on request a setup program and a preview. The command
 * gathers sources, plans a name and a data-file entry for each, builds the data text in memory and
 * runs it through the saver's own load. Only then does it touch the show folder, so a refusal
 * before that leaves an existing show as it was. The list of files written then decides which
 * files of an earlier show go and what the setup program packs.
 */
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

#include "platform/Platform.h"
#include "settings/SaverData.h"
#include "settings/SaverSetting.h"
#include "settings/Text.h"
#include "tools/CommandLine.h"
#include "tools/Installer.h"
#include "tools/MakeShowOptions.h"
#include "tools/Record.h"
#include "tools/ShowCopies.h"
#include "tools/ShowFolder.h"
#include "tools/ShowNames.h"
#include "tools/ShowReport.h"
#include "tools/ShowSources.h"

namespace lumora {

using namespace makeshow;

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// The data file, in the code page of data files, with Windows line endings.
class DataText {
 public:
  void Section(const char* name) { text_ += std::string("[") + name + "]\r\n"; }
  // Nothing is escaped here: keys and values must come without line breaks, and a key without "=".
  void Key(const std::string& key, const std::string& value) { text_ += key + "=" + value + "\r\n"; }
  // Flags come through here too, so true is written as 1 and false as 0.
  void Key(const std::string& key, int64_t value) { Key(key, std::to_string(value)); }
  void Comment(const std::string& text) { text_ += "; " + text + "\r\n"; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// One media file as the show will name it. From points into the gathered list, so that list must
// not change between planning and the last use of the entry.
struct Planned {
  const Source* From;
  std::string Entry;       // the media key, relative to the show folder or the original's path
  std::string FileName;    // encoded, for the captions section
  // Empty for a linked original, which is not copied.
  std::string Relative;    // the copy's path in the show folder, '/' between folders (UTF-8)
  bool Renamed = false;    // the copy's name is not the original's
};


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
  // A double quote would end the quoted string in the script, and makensis would take * and ? as
  // wildcards.
  for (const std::string* path : {&plan.ShowFolder, &plan.OutFile})
    if (path->find_first_of("\"*?") != std::string::npos)
      return Fail("a setup program cannot be made from or into a path with \" * or ?: " + *path);
  const fs::path script = U8Path(plan.OutFile + ".nsi");
  {
    // The inner block closes the file before makensis opens it.
    std::ofstream file(script, std::ios::binary | std::ios::trunc);
    const std::string text = InstallerScript(plan);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here brings out a failed write, such as on a full disk, before makensis is given
    // half a script.
    if (!file.flush()) return Fail("cannot write " + U8(script));
  }
  // -NOCD keeps makensis in the current folder instead of moving to the script's. A negative
  // result is taken to mean that makensis was not found, any other nonzero one that it failed on
  // the script.
  const int made = RunProgram({"makensis", "-V1", "-NOCD", "-INPUTCHARSET", "UTF8", U8(script)});
  std::error_code ec;
  // The script is removed before the result is judged, so a failed run leaves none behind.
  fs::remove(script, ec);
  if (made < 0) return Fail(MakensisMissing());
  if (made != 0) return Fail("makensis could not make " + plan.OutFile);
  const uint64_t size = fs::file_size(U8Path(plan.OutFile), ec);
  std::printf("installer: %s, %s (the show's files %s)\n", plan.OutFile.c_str(), Megabytes(size).c_str(),
              Megabytes(plan.Bytes).c_str());
  return 0;
}

}  // namespace

std::string MakeShowHelp() { return OptionsHelp(); }

int MakeShowCommand(const std::vector<std::string>& args) {
  Options o;
  if (std::optional<std::string> problem = ParseOptions(args, o)) return Fail(*problem);

  // The name becomes the files' names as far as the code page allows (others as '_'); the show
  // shows it as given (the saver draws UTF-8 where the code page lacks a character).
  if (o.Name.find_first_of("\\/:*?\"<>|~") != std::string::npos ||
      std::any_of(o.Name.begin(), o.Name.end(), [](char c) { return (c >= 0 && c < 0x20) || c == 0x7F; }))
    return Fail("--name must be a file name without \\ / : * ? \" < > | ~: " + o.Name);
  // The name has two spellings from here on: Encoded for the paths given to the saver's load and
  // the preview, Utf8 for the files written to disk.
  const ShowFileName stem = SafeShowFileName(o.Name);
  const std::string shownName = ShownText(o.Name);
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
  // The 64-bit saver is looked for only if neither a saver nor a width was asked for, and the note
  // appears only if one is found.
  if (!saver && !o.Saver && !o.Wide && (saver = DefaultSaver(true)))
    std::fprintf(stderr, "lumora: no 32-bit saver is built here: the show gets the 64-bit one (%s)\n", saver->c_str());
  if (!saver) {
    return Fail(std::string("no ") + (o.Wide ? "64" : "32") +
                "-bit Lumora.scr found beside this tool or in the build trees: build one (bash scripts/build.sh " +
                (o.Wide ? "win64" : "win32") + ") or give --saver PATH" + (o.Wide ? "" : " (--64-bit takes a 64-bit build)"));
  }
  const std::optional<uint16_t> machine = PeMachine(*saver);
  if (!IsFile(*saver) || !machine) return Fail(*saver + " is not a Windows program");
  // 0x8664 is the x64 machine type of a Windows program. A saver given without --64-bit may have
  // either width, so later steps go by the machine read from the file and not by the option.
  if (o.Saver && o.Wide && *machine != 0x8664) return Fail(*saver + " is not a 64-bit saver");

  // An earlier show in OUT is not a source of this one.
  Gathered pictures, music;
  std::set<fs::path> seen;
  const auto notTheShow = [&] {
    // The set carries on from one picture folder to the next, and is started afresh before the
    // music so that a folder given for both is not taken as seen already.
    seen.clear();
    if (fs::is_directory(out, ec)) seen.insert(fs::canonical(out, ec));
  };
  notTheShow();
  // Copies are written into OUT: a source there could be written over while it is read.
  const auto insideOut = [&](const std::string& folder) {
    std::error_code e;
    // A linked show copies no media, and a folder that does not exist yet cannot hold a source.
    if (o.Link || !fs::is_directory(out, e)) return false;
    const fs::path show = fs::canonical(out, e), source = fs::canonical(U8Path(folder), e);
    // A source that cannot be resolved is not judged here; the folder check before its walk
    // reports it.
    if (e) return false;
    // The paths are compared part by part, and the source is inside if every part of the show's
    // path was matched. With the show in /a/out, /a/out/pics is inside but /a/out2 is not, though
    // its text begins the same. The show folder itself counts as inside.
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
    Walk(U8Path(folder), Kind::Pictures, o.Subfolders, seen, pictures, Sieve{o.Exclude, o.PhotosOnly});
  }
  if (o.MusicFolder) {
    if (!fs::is_directory(U8Path(*o.MusicFolder), ec)) return Fail("the music folder " + *o.MusicFolder + " is not a folder");
    notTheShow();
    Walk(U8Path(*o.MusicFolder), Kind::Music, o.Subfolders, seen, music);
  }

  // Entries: copies under safe, distinct names in Pictures and Music, or the originals.
  std::vector<LeftOut> left = pictures.Left;
  // This comes before planning, because the planned entries point into the picture list.
  if (!o.KeepDuplicates) LeaveOutCopies(pictures, left);
  left.insert(left.end(), music.Left.begin(), music.Left.end());
  const auto plan = [&](const Gathered& g, const char* folder, std::vector<Planned>& into) {
    // Both sets hold folded text, as Windows takes names that differ only in case for the same
    // file. Copies are told apart by file name, linked originals by their whole path.
    std::set<std::string> taken, keys;
    for (const Source& s : g.Files) {
      if (o.Link) {
        const std::string original = U8(fs::absolute(U8Path(s.Path)));
        // A key spells "=" as "**", so a path with a real "**" would be read back as another one.
        // Bytes of UTF-8 characters are negative where char is signed, hence the test for c >= 0.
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
      // The number goes on the safe name each time, not on the last try, so a third file of the
      // same name gets (3) and not (2) (3). Both spellings get the same number, which keeps the
      // data file and the copy in step.
      for (int n = 2; !taken.insert(FoldedText(name.Encoded)).second; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = {WithSuffix(safe.Encoded, suffix), WithSuffix(safe.Utf8, suffix)};
      }
      // The entry has the Windows separator whatever system this runs on, while the copy's path
      // has "/". A number added above counts as renaming, so such a picture can be captioned with
      // its own name later.
      into.push_back({&s, AsKey(std::string(folder) + "\\" + name.Encoded), name.Encoded,
                      std::string(folder) + "/" + name.Utf8, name.Utf8 != s.Name});
    }
  };
  std::vector<Planned> shownPictures, tracks;
  plan(pictures, "Pictures", shownPictures);
  plan(music, "Music", tracks);

  // Music alone does not make a show, but a show without music is fine.
  if (shownPictures.empty()) {
    PrintLeftOut(left, pictures, music);
    return Fail("no picture the saver can show was found in the picture folders: nothing was written");
  }

  const bool anyMp3 = std::any_of(tracks.begin(), tracks.end(),
                                  [](const Planned& p) { return UpperExtension(p.From->Name) == ".MP3"; });
  // A missing library is no failure: the data file then sends MP3 tracks to the media player.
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
  if (!o.Author.empty()) data.Key("Author", ShownText(o.Author));
  if (!o.ExitMessage.empty()) {
    std::string message;
    // A value must fit on one line, so a line break becomes "$$" and a carriage return is dropped:
    // "Bye", CR, LF, "now" gives "Bye$$now".
    for (char c : o.ExitMessage) message += c == '\n' ? std::string("$$") : c == '\r' ? std::string() : std::string(1, c);
    data.Key("nagText", ShownText(message));
  }
  data.Key("ImageInterval", o.Interval);
  data.Key("EffectSpeed2", o.Speed);
  data.Key("RandomImage", o.RandomOrder);
  data.Key("StetchImage", o.Fill);
  data.Key("BackgroundColor", o.Background);
  data.Key("PlayMusic", !tracks.empty());
  // Each setting lets in the gentler ones too: "mouse" turns on movement, clicks and keys, "click"
  // turns on clicks and keys, and "escape" turns these three off and sets only OnlyEscKeyExit.
  data.Key("MouseMove", o.ExitOn == "mouse");
  data.Key("MousePress", o.ExitOn == "mouse" || o.ExitOn == "click");
  data.Key("KeyboardPress", o.ExitOn != "escape");
  data.Key("OnlyEscKeyExit", o.ExitOn == "escape");
  if (anyMp3 && !mpegLibrary) data.Key("MediaPlayerMp3", 1);
  // Copies are listed as paths within the show folder, so the show can be moved; linked originals
  // have full paths and do without this.
  if (!o.Link) data.Key(kMediaRelativeToSaverKey, 1);
  if (o.NoStartMenu) data.Key("Build_NotCreateIcons", 1);
  if (o.NoSettingsPrompt) data.Key("Build_DisableSetupPrompt", 1);
  if (o.Motion) data.Key("Motion", 1);
  if (o.MotionZoom) data.Key("MotionZoom", *o.MotionZoom);
  if (o.Portraits != 0) data.Key("PortraitMode", o.Portraits);
  data.Section("Caption");
  data.Key("Position", o.Position);
  if (o.CaptionsFromMetadata) {
    data.Key("CaptionFromMetadata", 1);
    data.Key("DateFormat", o.DateForm);
    if (!o.CaptionParts.empty()) data.Key("CaptionParts", o.CaptionParts);
  }
  if (o.Position != 0) {
    data.Key("FontName", EncodeText(o.Font, lossy));
    data.Key("FontSize", o.FontSize);
    data.Key("FontColor", 16777215);
    data.Key("TextEffect", o.CaptionLook);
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
    // The caption's key is the plain file name, and an "=" in it would end the key too early, so
    // such a picture gets no entry.
    if (p.FileName.find('=') != std::string::npos) continue;
    // A copy that kept its name needs an entry only when the extension is to be shown.
    if (o.CaptionExtensions && o.Position != 0 && !p.Renamed) captions.emplace_back(p.FileName, p.FileName);
    if (!p.Renamed || o.CaptionsFromMetadata) continue;
    std::string shown = o.CaptionExtensions ? p.From->Name : BaseNameOf(p.From->Name);
    // A line break in the original name would end the entry, so control characters become spaces.
    for (char& c : shown) if ((c >= 0 && c < 0x20) || c == 0x7F) c = ' ';
    captions.emplace_back(p.FileName, EncodeExactly(shown).value_or(shown));
  }
  if (!captions.empty()) {
    data.Section("captions");
    for (const auto& [key, value] : captions) data.Key(key, value);
  }
  if (o.Transitions) {
    data.Section("Transitions");
    // Only the styles left out are written, each as off, under three times its number. With styles
    // 1 and 2 chosen, the lines run from 9=0 to 381=0.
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
  // The load finds the data file and the planned copies through this object, as they are not on
  // disk yet. Linked originals exist already, so only copies are added to it.
  PlannedShow planned(*files, outText, outText + kSeparator + *encodedName + ".002", data.Text());
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) {
        std::string relative = p.Entry;
        // This turns the key's form back into the file's name: Pictures\a**b.jpg becomes
        // Pictures\a=b.jpg. Each pass shortens the text, so the loop ends.
        for (size_t at; (at = relative.find("**")) != std::string::npos;) relative.replace(at, 2, "=");
        planned.Plan(relative, *p.From);
      }
  SaverData loaded;
  LoadSaverData(loaded, scrPath, planned, *registry, std::nullopt);
  // Equal counts show that no entry was dropped or merged. With 12 pictures planned and 11 loaded,
  // the command stops here and lists what the load dropped with its reasons.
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
    // Overwriting is needed for --replace, where copies of the earlier show may have the same
    // names.
    fs::copy_file(U8Path(from), to, fs::copy_options::overwrite_existing, e);
    if (e) std::fprintf(stderr, "lumora: cannot copy %s to %s: %s\n", from.c_str(), U8(to).c_str(), e.message().c_str());
    return !e;
  };
  // This is the first change to the disk; a failure from here on can leave an incomplete show.
  fs::create_directories(out, ec);
  if (!o.Link) {
    if (!shownPictures.empty()) fs::create_directories(out / "Pictures", ec);
    if (!tracks.empty()) fs::create_directories(out / "Music", ec);
  }
  if (ec) return Fail("cannot make the folder " + U8(out) + ": " + ec.message());
  bool ok = true;
  // Once a copy fails, ok stays false and the remaining copies are not tried.
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) ok = ok && copy(p.From->Path, out / U8Path(p.Relative));
  ok = ok && copy(*saver, out / U8Path(stem.Utf8 + ".scr"));
  if (ok && mpegLibrary) ok = copy(*mpegLibrary, out / "mpegdll.dll");
  // The data file is written after all copies, so a new one does not name media that failed to
  // arrive.
  if (ok) {
    std::ofstream dataFile(out / U8Path(stem.Utf8 + ".002"), std::ios::binary | std::ios::trunc);
    dataFile.write(data.Text().data(), static_cast<std::streamsize>(data.Text().size()));
    ok = static_cast<bool>(dataFile.flush());
    if (!ok) std::fprintf(stderr, "lumora: cannot write %s\n", U8(out / U8Path(stem.Utf8 + ".002")).c_str());
  }
  if (!ok) return Fail("the show in " + U8(out) + " is incomplete");
  std::printf("written: %s\n", U8(out / U8Path(stem.Utf8 + ".scr")).c_str());
  // These paths are relative to the show folder with "/" between folders, the form that
  // InstallerPlan wants.
  std::vector<std::string> written{stem.Utf8 + ".002", stem.Utf8 + ".scr"};
  if (mpegLibrary) written.push_back("mpegdll.dll");
  if (!o.Link)
    for (const auto* list : {&shownPictures, &tracks})
      for (const Planned& p : *list) written.push_back(p.Relative);
  // Files of the earlier show go only after the new one is complete. The new list is passed along
  // because a name may be in both; without --replace the earlier list is empty.
  RemoveEarlierFiles(out, earlier, written);

  if (o.Installer) {
    // The values follow the order of InstallerPlan's fields, so a change of that order must be
    // made here too. The prompt and shortcut flags come from the loaded settings, turned round
    // because the data file states them as negatives.
    InstallerPlan setup{stem.Utf8, o.Name, o.Author, LUMORA_VERSION, U8(out), {}, 0, U8(fs::absolute(U8Path(*o.Installer))),
                        *machine == 0x8664, !loaded.Settings.Build_DisableSetupPrompt,
                        !loaded.Settings.Build_NotCreateIcons};
    setup.Files = written;
    // Sorting keeps the files of one folder together, so the script sets each media folder once.
    std::sort(setup.Files.begin(), setup.Files.end());
    // The sizes are read from the finished show, so the saver, its library and the data file count
    // as well as the media.
    for (const std::string& f : setup.Files) setup.Bytes += fs::file_size(out / U8Path(f), ec);
    if (int failed = MakeInstaller(setup)) return failed;
  }

  if (o.Preview) {
    // The recording plays the show just written, so it has to come after the files. If it fails,
    // the show and any setup program stay.
    if (const int failed = RecordCommand({scrPath, "--seconds", "10", o.PreviewArgument})) return failed;
    std::printf("preview: %s (the show's first 10 seconds)\n", o.Preview->c_str());
  }
  return 0;
}

}  // namespace lumora
