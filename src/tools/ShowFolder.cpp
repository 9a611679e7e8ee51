/*
 * Picks the saver and its MP3 library by the machine type in their headers, and finds and removes
 * what earlier shows left in a folder. EarlierShowFiles reads names out of the data files there,
 * so it has to run while those still hold the earlier lists; RemoveEarlierFiles then deletes the
 * names the new show lacks. Both lists are relative to the show folder, and Normal gives their
 * names one spelling before they are compared.
 */
#include "tools/ShowFolder.h"

#include <cstdio>
#include <fstream>

#include "platform/Platform.h"
#include "tools/ShowNames.h"
#include "tools/ShowReport.h"

namespace lumora::makeshow {

// The machine type is the two bytes after the PE signature, whose offset stands at 0x3C: bytes 64
// 86 give 0x8664. A header that lies beyond the 4096 bytes read gives nothing.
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
  // Six bytes are needed from pe on, four of signature and two of machine type. The size is at
  // least 0x40 here, so the subtraction cannot wrap, while pe + 6 could.
  if (pe > head->size() - 6 || head->compare(pe, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  return static_cast<uint16_t>(static_cast<unsigned char>((*head)[pe + 4]) |
                               static_cast<unsigned char>((*head)[pe + 5]) << 8);
}
const char* Bits(uint16_t machine) { return machine == 0x8664 ? "64-bit" : machine == 0x14C ? "32-bit" : "other"; }

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(U8Path(path), ec);
}

std::optional<std::string> DefaultSaver(bool wide) {
  const fs::path tool = U8Path(ArgumentToUtf8(ProgramPath()));
  if (tool.empty()) return std::nullopt;
  const uint16_t want = wide ? 0x8664 : 0x14C;
  // With the tool in out/win64 and wide false, out/win64/Lumora.scr is refused for its machine
  // type and out/win32/Lumora.scr is tried next.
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
      // Undoes AsKey, so that the name is again the one the copy has on disk.
      for (size_t at; (at = key.find("**")) != std::string::npos;) key.replace(at, 2, "=");
      const size_t cut = key.find('\\');
      const std::string top = key.substr(0, cut), name = cut == std::string::npos ? "" : key.substr(cut + 1);
      // Only a plain name directly below Pictures or Music passes. The key Pictures\..\x.jpg
      // leaves the name ..\x.jpg, whose backslash rules it out; otherwise RemoveEarlierFiles would
      // get a path outside these folders.
      if ((top != "Pictures" && top != "Music") || name.empty() || name == "." || name == ".." ||
          name.find_first_of("\\/:") != std::string::npos)
        continue;
      files.push_back(top + "/" + DataTextToUtf8(name));
    }
  }
  return files;
}

void RemoveEarlierFiles(const fs::path& folder, const std::vector<std::string>& earlier,
                        const std::vector<std::string>& now) {
  std::set<std::string> kept;
  for (const std::string& f : now) kept.insert(Normal(f));
  size_t removed = 0;
  for (const std::string& f : earlier) {
    std::error_code ec;
    const fs::path path = folder / U8Path(f);
    // symlink_status looks at a link itself, so a link is not a regular file and stays. A name
    // listed twice, as mpegdll.dll is with two data files, is gone the second time and is not
    // counted again.
    if (kept.count(Normal(f)) || !fs::is_regular_file(fs::symlink_status(path, ec))) continue;
    if (fs::remove(path, ec)) ++removed;
    else if (ec) std::fprintf(stderr, "lumora: cannot remove %s: %s\n", U8(path).c_str(), ec.message().c_str());
  }
  for (const char* sub : {"Pictures", "Music"}) {
    std::error_code ec;
    // A missing folder makes is_empty return false with ec set, so only a folder with nothing left
    // in it is removed.
    if (fs::is_empty(folder / sub, ec)) fs::remove(folder / sub, ec);
  }
  if (removed) std::printf("replaced: %s of the earlier show removed\n", Count(removed, "file", "files").c_str());
}

}  // namespace lumora::makeshow
