// The setup program of a show: the script that NSIS's makensis turns into one Windows program
// installing the show for the user who runs it, and uninstalling exactly that again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct InstallerPlan {
  std::string Name;    // the show's name, as its NAME.scr (UTF-8)
  std::string Title;   // the show's name as given, as Apps and the setup's pages show it
  std::string Author;  // may be empty
  std::string Version;
  std::string ShowFolder;          // the show folder made on this machine
  std::vector<std::string> Files;  // its files, relative, '/' between folders
  uint64_t Bytes = 0;              // their size
  std::string OutFile;             // the setup program to write
  bool Wide = false;               // a 64-bit saver: refused on 32-bit Windows
  bool SetupPrompt = true;         // ends by opening the system's screen saver settings
  bool StartMenuIcon = true;       // a Start-menu shortcut to the show's settings
};

// The script, in UTF-8 with its byte-order mark (makensis then reads it as UTF-8).
std::string InstallerScript(const InstallerPlan& plan);

// Text inside a double-quoted NSIS string: NSIS's own escapes, so that nothing in a name can
// end the string or name a variable.
std::string NsisQuoted(const std::string& text);

// A file of this machine for makensis to take: read as it stands but for "${", and never with
// '"', '*' or '?' (the caller refuses those).
std::string NsisSourcePath(const std::string& path);

// The registry key (under HKCU) of the show's entry in the user's list of apps.
std::string UninstallKey(const std::string& name);

}  // namespace lumora
