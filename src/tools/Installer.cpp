/*
 * Builds the whole NSIS script of a show's setup program as one string, line by line, from an
 * InstallerPlan. Text from the plan is escaped first and then joined with NSIS variables such as
 * $INSTDIR, which must stay unescaped to work. The script has two halves that meet through the
 * show's uninstall key in the registry: the setup records there what it replaced, and the
 * uninstaller reads it back. The folders collected while the files are listed for the setup are
 * kept for the uninstaller, which removes them deepest first.
 */
#include "tools/Installer.h"

#include <algorithm>
#include <set>

namespace lumora {

// Each input byte is looked at once, so a "$" that an escape brings in is not escaped again:
// A$B{1} becomes A$$B${U+7B}1}. Backslashes pass unchanged, so a Windows path keeps its form, and
// so do the bytes of UTF-8 characters.
std::string NsisQuoted(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '$': out += "$$"; break;
      // makensis expands "${NAME}" anywhere on a line, even after "$$"; a brace spelled as
      // its code point is not read again.
      case '{': out += "${U+7B}"; break;
      case '"': out += "$\\\""; break;
      case '\r': out += "$\\r"; break;
      case '\n': out += "$\\n"; break;
      case '\t': out += "$\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// Unlike NsisQuoted this leaves "$" single, since the path is looked up while the setup is built
// and a doubled one would name another file: /a/$x{1} becomes /a/$x${U+7B}1}.
std::string NsisSourcePath(const std::string& path) {
  std::string out;
  for (char c : path) out += c == '{' ? std::string("${U+7B}") : std::string(1, c);
  return out;
}

// The name goes in unescaped, so a caller that puts the key into a script must quote it first. Two
// shows of the same name share one entry.
std::string UninstallKey(const std::string& name) {
  return "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumora show " + name;
}

namespace {

std::string WindowsPath(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', '\\');
  return relative;
}

// The root gives an empty string, which ends a climb through the parents: "a/b/c.jpg" gives "a/b",
// then "a", then "".
std::string FolderOf(const std::string& relative) {
  const size_t slash = relative.rfind('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

}  // namespace

std::string InstallerScript(const InstallerPlan& plan) {
  const std::string name = NsisQuoted(plan.Name);
  // Both names are escaped once here and must not go through NsisQuoted again, which would double
  // their "$$".
  const std::string title = NsisQuoted(plan.Title.empty() ? plan.Name : plan.Title);
  const std::string key = NsisQuoted(UninstallKey(plan.Name));
  // $INSTDIR is joined on after the quoting; quoting the joined path would turn the variable into
  // plain text.
  const std::string saver = "$INSTDIR\\" + name + ".scr";
  const std::string shortcut = "$SMPROGRAMS\\" + name + " settings.lnk";
  std::string s = "\xEF\xBB\xBF";  // UTF-8
  auto line = [&](const std::string& text) { s += text + "\r\n"; };

  line("; The setup program of a show, made by lumora make-show " + plan.Version + ".");
  line("Unicode true");
  line("ManifestDPIAware true");
  line("SetCompressor /SOLID lzma");
  // Everything below goes to HKCU and the user's own folders, so no elevation is asked for.
  line("RequestExecutionLevel user");
  line("Name \"" + title + "\"");
  line("OutFile \"" + NsisQuoted(plan.OutFile) + "\"");
  line("InstallDir \"$LOCALAPPDATA\\Programs\\Lumora Shows\\" + name + "\"");
  line("BrandingText \"lumora make-show " + plan.Version + "\"");
  line("!include \"MUI2.nsh\"");
  line("!include \"LogicLib.nsh\"");
  line("!include \"x64.nsh\"");
  line("!define MUI_WELCOMEPAGE_TITLE \"$(WelcomeTitle)\"");
  line("!define MUI_WELCOMEPAGE_TEXT \"$(WelcomeText)\"");
  line("!insertmacro MUI_PAGE_WELCOME");
  line("!insertmacro MUI_PAGE_INSTFILES");
  line("!insertmacro MUI_UNPAGE_CONFIRM");
  line("!insertmacro MUI_UNPAGE_INSTFILES");
  line("!insertmacro MUI_LANGUAGE \"English\"");
  line("LangString WelcomeTitle ${LANG_ENGLISH} \"" + title + "\"");
  std::string welcome = "This sets up the screensaver " + title;
  if (!plan.Author.empty()) welcome += " by " + NsisQuoted(plan.Author);
  welcome += " for you: its pictures go into your own programs folder, and it becomes your screensaver. "
             "It needs no administrator rights.$\\r$\\n$\\r$\\nThe screensaver you have now comes back when you "
             "uninstall this one in Settings, Apps.";
  line("LangString WelcomeText ${LANG_ENGLISH} \"" + welcome + "\"");
  line("VIProductVersion \"" + NsisQuoted(plan.Version) + ".0\"");
  line("VIAddVersionKey /LANG=${LANG_ENGLISH} \"ProductName\" \"" + title + "\"");
  line("VIAddVersionKey /LANG=${LANG_ENGLISH} \"FileDescription\" \"Setup of the screensaver " + title + "\"");
  line("VIAddVersionKey /LANG=${LANG_ENGLISH} \"FileVersion\" \"" + NsisQuoted(plan.Version) + "\"");
  const std::string maker = plan.Author.empty() ? title : NsisQuoted(plan.Author);
  line("VIAddVersionKey /LANG=${LANG_ENGLISH} \"CompanyName\" \"" + maker + "\"");
  line("VIAddVersionKey /LANG=${LANG_ENGLISH} \"LegalCopyright\" \"" + maker + "\"");
  line("");

  line("Function .onInit");
  line("  SetShellVarContext current");
  // .onInit runs before the pages and the install section, so a refusal leaves nothing behind. /SD
  // IDOK answers the box in a silent run, which then ends with exit code 2.
  if (plan.Wide) {
    line("  ${IfNot} ${RunningX64}");
    line("    MessageBox MB_OK|MB_ICONSTOP \"" + title +
         " is a 64-bit screensaver: it needs a 64-bit Windows. Ask for its 32-bit setup.\" /SD IDOK");
    line("    SetErrorLevel 2");
    line("    Quit");
    line("  ${EndIf}");
  }
  line("FunctionEnd");
  line("");

  line("Section");
  line("  ; An earlier install of this show goes first, by its own uninstaller, in place.");
  line("  ReadRegStr $0 HKCU \"" + key + "\" \"InstallLocation\"");
  line("  ${If} $0 != \"\"");
  line("  ${AndIf} ${FileExists} \"$0\\Uninstall.exe\"");
  // _?= keeps the uninstaller from copying itself to a temporary folder and returning at once, so
  // ExecWait really waits. It must be the last argument and unquoted, even with spaces in the
  // path. Running first also lets the old uninstaller give back the earlier screensaver before the
  // values are kept below, so that this show is not recorded as its own predecessor.
  line("    ExecWait '\"$0\\Uninstall.exe\" /S _?=$0'");
  // An uninstaller run in place cannot delete itself, so its file and then its folder are removed
  // here.
  line("    Delete \"$0\\Uninstall.exe\"");
  line("    RMDir \"$0\"");
  line("  ${EndIf}");
  // An empty string means the root, so the start value has to differ from it: a first file at the
  // root still gets its SetOutPath.
  std::string folder = "\x01";  // none yet
  std::set<std::string> folders;
  for (const std::string& file : plan.Files) {
    const std::string f = FolderOf(file);
    if (f != folder) {
      folder = f;
      line("  SetOutPath \"$INSTDIR" + (f.empty() ? std::string() : "\\" + NsisQuoted(WindowsPath(f))) + "\"");
      // Each parent is kept too, as a folder may hold only other folders: "a/b" adds "a/b" and
      // "a".
      for (std::string up = f; !up.empty(); up = FolderOf(up)) folders.insert(up);
    }
    line("  File \"" + NsisSourcePath(plan.ShowFolder + "/" + file) + "\"");
  }
  // Shortcuts take the current output folder as their working folder, so it is set back from the
  // last media folder.
  line("  SetOutPath \"$INSTDIR\"");
  line("  WriteUninstaller \"$INSTDIR\\Uninstall.exe\"");
  // The values it replaces, for the uninstaller to give back: what each held, and whether it
  // was there at all (an absent one is given back absent).
  line("  ; The screensaver it replaces, for the uninstaller to give back.");
  // The error flag is cleared first because ReadRegStr sets it on failure but an older error would
  // linger and look like an absent value. The "0" or "1" is stored apart, since an absent value
  // and an empty one both read as "".
  const auto keep = [&](const std::string& value, const std::string& had, const std::string& previous,
                        const std::string& into) {
    line("  ClearErrors");
    line("  ReadRegStr " + into + " HKCU \"Control Panel\\Desktop\" \"" + value + "\"");
    line("  ${If} ${Errors}");
    line("    WriteRegStr HKCU \"" + key + "\" \"" + had + "\" \"0\"");
    line("  ${Else}");
    line("    WriteRegStr HKCU \"" + key + "\" \"" + had + "\" \"1\"");
    line("    WriteRegStr HKCU \"" + key + "\" \"" + previous + "\" " + into);
    line("  ${EndIf}");
  };
  // Both values must be kept before the writes below replace them.
  keep("SCRNSAVE.EXE", "HadPreviousSaver", "PreviousSaver", "$1");
  keep("ScreenSaveActive", "HadScreenSaveActive", "PreviousScreenSaveActive", "$2");
  line("  GetFullPathName /SHORT $3 \"" + saver + "\"");
  line("  ${If} $3 == \"\"");
  // An empty short path falls back to the long one, so the value written is not blank.
  line("    StrCpy $3 \"" + saver + "\"");
  line("  ${EndIf}");
  line("  WriteRegStr HKCU \"Control Panel\\Desktop\" \"SCRNSAVE.EXE\" $3");
  line("  WriteRegStr HKCU \"Control Panel\\Desktop\" \"ScreenSaveActive\" \"1\"");
  // The same string goes into the key as into the desktop setting; the uninstaller compares the
  // two to see whether this show is still chosen.
  line("  WriteRegStr HKCU \"" + key + "\" \"Saver\" $3");
  line("  ; SPI_SETSCREENSAVEACTIVE, told to every window");
  line("  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'");
  line("  WriteRegStr HKCU \"" + key + "\" \"DisplayName\" \"" + title + "\"");
  if (!plan.Author.empty()) line("  WriteRegStr HKCU \"" + key + "\" \"Publisher\" \"" + NsisQuoted(plan.Author) + "\"");
  line("  WriteRegStr HKCU \"" + key + "\" \"DisplayVersion\" \"" + NsisQuoted(plan.Version) + "\"");
  line("  WriteRegStr HKCU \"" + key + "\" \"DisplayIcon\" \"" + saver + ",0\"");
  line("  WriteRegStr HKCU \"" + key + "\" \"InstallLocation\" \"$INSTDIR\"");
  // The single quotes are NSIS's, so the double quotes become part of the stored command and a
  // path with spaces stays one argument.
  line("  WriteRegStr HKCU \"" + key + "\" \"UninstallString\" '\"$INSTDIR\\Uninstall.exe\"'");
  line("  WriteRegStr HKCU \"" + key + "\" \"QuietUninstallString\" '\"$INSTDIR\\Uninstall.exe\" /S'");
  // The size is in KiB, rounded up: 1024 bytes give 1, 1025 give 2.
  line("  WriteRegDWORD HKCU \"" + key + "\" \"EstimatedSize\" " + std::to_string((plan.Bytes + 1023) / 1024));
  line("  WriteRegDWORD HKCU \"" + key + "\" \"NoModify\" 1");
  line("  WriteRegDWORD HKCU \"" + key + "\" \"NoRepair\" 1");
  // /c is the switch that opens a screensaver's settings.
  if (plan.StartMenuIcon) line("  CreateShortCut \"" + shortcut + "\" \"" + saver + "\" \"/c\" \"" + saver + "\" 0");
  line("SectionEnd");
  line("");

  line("Function .onInstSuccess");
  if (plan.SetupPrompt) {
    line("  ${IfNot} ${Silent}");
    line("    ; The system's screen saver settings, with this one chosen.");
    line("    ; Built in a double-quoted string, where a quote in the name is escaped.");
    line("    StrCpy $0 \"$\\\"$SYSDIR\\rundll32.exe$\\\" desk.cpl,InstallScreenSaver $\\\"" + saver + "$\\\"\"");
    line("    Exec \"$0\"");
    line("  ${EndIf}");
  }
  line("FunctionEnd");
  line("");

  line("Function un.onInit");
  // The uninstaller is a program of its own, so the context is set again for $SMPROGRAMS to mean
  // the same user's menu.
  line("  SetShellVarContext current");
  line("FunctionEnd");
  line("");
  line("Section \"Uninstall\"");
  line("  ; Exactly what the setup put here; anything else stays.");
  for (const std::string& file : plan.Files) line("  Delete \"$INSTDIR\\" + NsisQuoted(WindowsPath(file)) + "\"");
  line("  Delete \"$INSTDIR\\Uninstall.exe\"");
  // A parent sorts before what it holds, so the reverse order removes "a/b" before "a". RMDir
  // without /r removes only empty folders, so one with files of the user's stays.
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) line("  RMDir \"$INSTDIR\\" + NsisQuoted(WindowsPath(*f)) + "\"");
  line("  RMDir \"$INSTDIR\"");
  // This folder is shared by the shows and goes only with the last of them.
  line("  RMDir \"$LOCALAPPDATA\\Programs\\Lumora Shows\"");
  if (plan.StartMenuIcon) line("  Delete \"" + shortcut + "\"");
  line("  ; The screensaver it replaced comes back if this one is still the chosen one.");
  line("  ReadRegStr $0 HKCU \"" + key + "\" \"Saver\"");
  line("  ReadRegStr $1 HKCU \"Control Panel\\Desktop\" \"SCRNSAVE.EXE\"");
  line("  ${If} $0 != \"\"");
  // If the user has chosen another screensaver since, the desktop settings are left alone.
  line("  ${AndIf} $0 == $1");
  line("    ReadRegStr $2 HKCU \"" + key + "\" \"HadPreviousSaver\"");
  line("    ${If} $2 == \"1\"");
  line("      ReadRegStr $3 HKCU \"" + key + "\" \"PreviousSaver\"");
  line("      WriteRegStr HKCU \"Control Panel\\Desktop\" \"SCRNSAVE.EXE\" $3");
  line("    ${Else}");
  line("      DeleteRegValue HKCU \"Control Panel\\Desktop\" \"SCRNSAVE.EXE\"");
  line("    ${EndIf}");
  line("    ReadRegStr $4 HKCU \"" + key + "\" \"HadScreenSaveActive\"");
  line("    ReadRegStr $5 HKCU \"" + key + "\" \"PreviousScreenSaveActive\"");
  line("    ${If} $4 == \"0\"");
  line("      DeleteRegValue HKCU \"Control Panel\\Desktop\" \"ScreenSaveActive\"");
  line("    ${ElseIf} $5 != \"\"");
  line("      WriteRegStr HKCU \"Control Panel\\Desktop\" \"ScreenSaveActive\" $5");
  line("    ${EndIf}");
  line("  ${EndIf}");
  // The key goes last, as the steps above read the kept values from it.
  line("  DeleteRegKey HKCU \"" + key + "\"");
  line("SectionEnd");
  return s;
}

}  // namespace lumora
