// make-show's options: what a show is made of and how it plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora::makeshow {

struct Options {
  std::string Name, Author, ExitMessage, Out;
  std::string OutArgument, PreviewArgument;  // as given: the saver's own file access takes these
  std::vector<std::string> PictureFolders;
  std::vector<std::string> Exclude;  // patterns of paths under a picture folder to leave out
  bool PhotosOnly = false;
  bool KeepDuplicates = false;  // every copy of a photo, not only the largest
  std::optional<std::string> MusicFolder, Saver, Preview, Installer;
  bool Subfolders = true, Link = false, Replace = false, Wide = false, CaptionExtensions = false,
       RandomOrder = true, Fill = false, CaptionsFromMetadata = false, PositionGiven = false, Motion = false,
       NoSettingsPrompt = false, NoStartMenu = false;
  int Interval = 6, Speed = 3, Position = 0, FontSize = 20;
  int CaptionLook = 1;  // the TextEffect written: a soft shadow unless told
  int DateForm = 2;     // the DateFormat written: month and year unless told
  std::string CaptionParts;  // the CaptionParts written ("place,date"); none: description, else date
  int Portraits = 1;  // the PortraitMode written: the fill unless told
  std::optional<int> MotionZoom;
  std::string Font = "Arial";
  int32_t Background = 0;  // 0x00BBGGRR
  std::string ExitOn = "mouse";  // as a screensaver ends: a key, a click or a real move
  std::optional<std::vector<int>> Transitions;
};

// The options, checked together; a problem's words when they cannot be taken.
std::optional<std::string> ParseOptions(const std::vector<std::string>& args, Options& o);
std::string OptionsHelp();

}  // namespace lumora::makeshow
