/*
 * Turns the arguments of make-show into a filled Options, or into the words of the first problem
 * found. One table of rows drives both the parser and the help text: each row pairs a switch with
 * its wording and a small setter that stores the value and says by its bool whether it was
 * acceptable. A setter judges one value at a time, so what depends on several switches, such as
 * required ones and pairs that exclude each other, is checked after the whole command line has
 * been read.
 */
#include "tools/MakeShowOptions.h"

#include <algorithm>

#include "pictures/Composition.h"
#include "platform/Platform.h"
#include "tools/CommandLine.h"

namespace lumora::makeshow {

namespace {

// "1-20,25,30-31": styles from 1 to 127.
std::optional<std::vector<int>> ParseStyles(const std::string& text) {
  // Ranges are spread into single numbers in the order written, so "1-3,25" gives 1, 2, 3, 25; a
  // style named twice is listed twice. One bad item refuses the whole text.
  std::vector<int> styles;
  size_t at = 0;
  // The bound is <= so that an empty last item is still looked at: for "1," the second pass starts
  // at 2, the text's size, finds an empty item and refuses it. An empty text fails the same way.
  // After a good last item, at is size + 1 and the loop ends.
  while (at <= text.size()) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const size_t dash = item.find('-');
    // Without a dash, substr(0, npos) is the whole item and hi repeats lo, so "25" is the range 25
    // to 25. A second dash ends up in hi's text, where only digits are taken, so "1-2-3" is
    // refused.
    const auto lo = ParseWhole(item.substr(0, dash), 1, 127);
    const auto hi = dash == std::string::npos ? lo : ParseWhole(item.substr(dash + 1), 1, 127);
    if (!lo || !hi || *hi < *lo) return std::nullopt;
    for (uint64_t s = *lo; s <= *hi; ++s) styles.push_back(static_cast<int>(s));
    at = comma + 1;
  }
  return styles;
}

// The result has red in the lowest byte, as Options::Background holds it, so the outer two bytes
// change places: ff8000 is read as 0xFF8000 and returned as 0x0080FF.
std::optional<int32_t> ParseColour(std::string text) {  // RRGGBB, '#' optional
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  // Both tests come before stoul, which throws on text without digits and would accept a sign or a
  // 0x prefix. Six hex digits are at most 0xFFFFFF, so the result fits an int32_t and is not
  // negative.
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

// names, metadata, or the parts of a caption from metadata in their order: every word a part,
// each once.
bool SetCaptionsFrom(const OptionValue& v, Options& o) {
  // Cleared first, so that the last --captions-from wins: a 'metadata' after 'place,date' must not
  // leave the old parts behind.
  o.CaptionParts.clear();
  if (SetEither(v, "names", "metadata", o.CaptionsFromMetadata)) return true;
  bool exact = false;
  const CaptionParts parts = ParseCaptionParts(v.Text, &exact);
  if (!exact) return false;
  // The parsed parts are written back as text, the form Options carries them in. Naming parts
  // implies metadata, so the flag is set here too.
  o.CaptionParts = CaptionPartsText(parts);
  o.CaptionsFromMetadata = true;
  return true;
}

// Each row holds the switch, the name of its value, the help, the words for a refused value and
// the setter. A switch without a value has nullptr for the name and the refusal, and its setter
// must still return true: an assignment yields the value assigned, so one that stores false is
// negated, as in --no-subfolders. The defaults told in the help come from the initialisers in
// Options, so the two must be changed together.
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
       // The word's place in the list is what gets stored, so the order of the words matters: none
       // is 0 and bottom is 3, the number ParseOptions fills in by itself. The defaults of
       // --portraits, --dates and --caption-look (1, 2 and 1: fill, month and shadow) rest on
       // their lists in the same way. PositionGiven is set by 'none' too; without it, --captions
       // none with --captions-from metadata would turn into bottom.
       return o.PositionGiven = SetChoice(v, {"none", "below", "above", "bottom", "top"}, o.Position);
     }},
    {"--captions-from", "names|metadata|PARTS",
     "the file names; or each photo's own description, else its date (metadata); or the parts named, in their order, "
     "of description, place and date ('place,date': \"Porto, Portugal \xC2\xB7 July 2024\"); else its name; bottom "
     "unless --captions (names)",
     "--captions-from takes names, metadata, or description, place and date each once ('place,date')",
     [](Options& o, const OptionValue& v) { return SetCaptionsFrom(v, o); }},
    {"--caption-extensions", nullptr, "captions keep the names' extensions", nullptr,
     [](Options& o, const OptionValue&) { return o.CaptionExtensions = true; }},
    {"--font", "NAME", "the captions' font (Arial)", "--font needs a font name",
     [](Options& o, const OptionValue& v) { return SetText(v, o.Font, false); }},
    {"--font-size", "POINTS", "the captions' size, from 4 to 200 (20)", "--font-size takes points from 4 to 200",
     [](Options& o, const OptionValue& v) { return SetWhole(v, 4, 200, o.FontSize); }},
    {"--exclude", "GLOB",
     "leave out the pictures whose path under their picture folder matches, in any case (* any run, ? one "
     "character: 'WhatsApp/*', '*.png'); again for more",
     "--exclude needs a pattern",
     [](Options& o, const OptionValue& v) {
       if (v.Text.empty()) return false;
       o.Exclude.push_back(v.Text);
       return true;
     }},
    {"--keep-duplicates", nullptr,
     "keep every copy of a photo: without it, of the same bytes found twice or the same photo at another size or "
     "compression (a messenger's copy) only the largest is taken",
     nullptr, [](Options& o, const OptionValue&) { return o.KeepDuplicates = true; }},
    {"--photos-only", nullptr,
     "only what a camera made: screenshots (by their names) and pictures that name no camera and no date taken "
     "(screenshots, stickers, drawings) are left out",
     nullptr, [](Options& o, const OptionValue&) { return o.PhotosOnly = true; }},
    {"--portraits", "bars|fill|pairs",
     "what shows beside a picture of another shape than the screen: the background colour, a blurred fill of "
     "the picture itself (fill), or for a portrait on a landscape screen the next portrait too (pairs)",
     "--portraits takes bars, fill or pairs",
     [](Options& o, const OptionValue& v) { return SetChoice(v, {"bars", "fill", "pairs"}, o.Portraits); }},
    {"--dates", "time|full|month|year",
     "how captions from the photos give the date taken: the short date and time, the full date, the month and year, "
     "or the year, in the user's words (month)",
     "--dates takes time, full, month or year",
     [](Options& o, const OptionValue& v) { return SetChoice(v, {"time", "full", "month", "year"}, o.DateForm); }},
    {"--caption-look", "plain|shadow|outline|band",
     "how captions stand out from the photos: a soft shadow, an outline or a band behind them (shadow)",
     "--caption-look takes plain, shadow, outline or band",
     [](Options& o, const OptionValue& v) { return SetChoice(v, {"plain", "shadow", "outline", "band"}, o.CaptionLook); }},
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
       // Only the check is wanted from SetChoice, so its number goes into a local that is dropped;
       // ExitOn holds the word itself. The && keeps an unknown word from being stored.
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
       // MotionZoom stays unset unless a value was accepted, and ParseOptions relies on that:
       // --motion-zoom 12 counts as given although 12 is the default named in the help.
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
       // Two forms of one path, to be set together: changing only one would make them name
       // different files.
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
      // A second OUT is refused instead of replacing the first. An empty string is the sign that
      // none was given, so an empty argument ends in the message ParseOptions has for a missing
      // folder.
      if (!o.Out.empty()) return false;
      o.Out = v.Text;
      o.OutArgument = v.Raw;
      return true;
    },
    nullptr, ArgumentToUtf8};

}  // namespace

// The result is nullopt when all is well. The options are filled in while the arguments are read,
// so after a problem o may hold part of them and is not to be used.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o) {
  if (auto e = ParseCommandLine(kMakeShowCommand, args, o)) return e;
  // An empty name can stand for a missing one because the setter of --name refuses an empty text.
  if (o.Name.empty()) return "make-show needs --name NAME";
  if (o.PictureFolders.empty()) return "make-show needs at least one --pictures FOLDER";
  if (o.Out.empty()) return "make-show needs the folder to write the show into";
  // Captions from the photos themselves are captions: at the bottom unless placed.
  if (o.CaptionsFromMetadata && !o.PositionGiven) o.Position = 3;
  // From here on the options are only checked against each other; nothing is changed any more.
  if (o.MotionZoom && !o.Motion) return "--motion-zoom goes with --motion";
  if (o.Installer && o.Link) return "--installer copies the show: it does not go with --link";
  // Both switches only shape the setup program. If both are given without --installer, the message
  // names --no-settings-prompt alone.
  if ((o.NoSettingsPrompt || o.NoStartMenu) && !o.Installer)
    return std::string(o.NoSettingsPrompt ? "--no-settings-prompt" : "--no-start-menu") + " goes with --installer";
  return std::nullopt;
}

// Built from the table the parser reads, so a row added there shows up in the help without a
// change here.
std::string OptionsHelp() { return CommandHelp(kMakeShowCommand); }

}  // namespace lumora::makeshow
