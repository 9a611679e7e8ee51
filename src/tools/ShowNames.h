// Names as a made show writes them: in the code page of data files, as keys of its lists, as
// file names Windows takes.
#pragma once

#include <optional>
#include <string>

namespace lumora::makeshow {

// Text for the data file: every character the code page holds, others as '?'; a control
// character (a line break would start a line of its own) as a blank.
std::string EncodeText(const std::string& utf8, bool& lossy);
// Nothing when the code page lacks a character.
std::optional<std::string> EncodeExactly(const std::string& utf8);
// "Sea (2).jpg": the extension, being ASCII, stands at the same place in every encoding.
std::string WithSuffix(const std::string& name, const std::string& suffix);
// A name kept as a media key: the builder writes "**" for '=', which a key cannot hold.
std::string AsKey(const std::string& encoded);
// Text the show shows as given (its name, author, exit message): in the code page where it
// holds every character, else in UTF-8 (the saver and its dialog read either); a control
// character as a blank.
std::string ShownText(const std::string& utf8);
// Text of a data file as UTF-8: its code page is Windows' ANSI one there, Windows-1252 here.
std::string DataTextToUtf8(const std::string& text);

// A file name as a made show stores it: the characters that the code page of data files
// holds and Windows allows in names, each other one as '_', no trailing dots or blanks.
struct ShowFileName {
  std::string Encoded;  // in the data files' code page, for the data file
  std::string Utf8;     // the same characters, for the file system
};
ShowFileName SafeShowFileName(const std::string& name);

}  // namespace lumora::makeshow
