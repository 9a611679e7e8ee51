// Reads each INI file given with the Windows profile functions and with the saver's own
// reader and prints every answer on which they differ; then writes keys with the saver's
// writer and checks that the profile functions read the result as intended.
// Exit code: 0 when all agree, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/IniDocument.h"

namespace {

using lumora::IniDocument;

constexpr const char* kDefault = "\x01<default>";

std::string Shown(const std::string& s) {
  std::string out;
  for (unsigned char c : s.substr(0, 60)) {
    if (c >= 0x20 && c < 0x7F && c != '\\') out += static_cast<char>(c);
    else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      out += b;
    }
  }
  return "\"" + out + (s.size() > 60 ? "...\" (" + std::to_string(s.size()) + " bytes)" : "\"");
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The settings code reads values through a 2048-byte buffer.
std::string WineString(const std::string& file, const std::string& section, const std::string& key) {
  std::vector<char> buf(2048, '\0');
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kDefault, buf.data(),
                                     static_cast<DWORD>(buf.size()), file.c_str());
  return std::string(buf.data(), n);
}

// An empty key name ("=value") is listed by the profile functions, and a caller that reads
// the zero-separated list stops there; the saver's reader leaves it out and lists the keys
// after it. Empty names are left out here for that reason.
std::vector<std::string> WineKeys(const std::string& file, const std::string& section) {
  std::vector<char> buf(8 << 20, '\0');
  DWORD n = GetPrivateProfileStringA(section.c_str(), nullptr, "", buf.data(),
                                     static_cast<DWORD>(buf.size()), file.c_str());
  std::vector<std::string> keys;
  for (DWORD i = 0; i < n;) {
    std::string k(buf.data() + i);
    i += static_cast<DWORD>(k.size()) + 1;
    if (!k.empty()) keys.push_back(k);
  }
  return keys;
}

std::vector<std::string> WineSections(const std::string& file) {
  std::vector<char> buf(1 << 20, '\0');
  DWORD n = GetPrivateProfileSectionNamesA(buf.data(), static_cast<DWORD>(buf.size()), file.c_str());
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    std::string k(buf.data() + i);
    i += static_cast<DWORD>(k.size()) + 1;
    names.push_back(k);
  }
  return names;
}

// Only ASCII letters change case here. Windows also matches the accented letters of the
// 8-bit code page without regard to case, and so does the saver; Wine 8 matches them exactly.
std::string Cased(std::string s, bool upper) {
  for (char& c : s) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return s;
}

// Names to ask for: what both readers list, plus every line's text before '=' (raw and as
// whole lines), so that lines the readers skip are asked for too; each also in both cases.
// Large files are asked only for the keys each section lists, to keep the run short.
struct Queries {
  std::set<std::string> sections, keys;
  std::map<std::string, std::set<std::string>> keysOf;
};

constexpr size_t kSmallFile = 64 * 1024;

Queries QueriesFor(const std::string& file, const std::string& text, const IniDocument& ours) {
  Queries q;
  const bool small = text.size() <= kSmallFile;
  for (const std::string& s : WineSections(file)) q.sections.insert(s);
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    line = line.c_str();  // up to a NUL, as a C caller would pass it
    if (line.size() > 300) line.resize(300);
    q.keys.insert(line);
    q.keys.insert(line.substr(0, line.find('=')));
    if (!line.empty() && line[0] == '[') {
      size_t close = line.rfind(']');
      q.sections.insert(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  for (const std::string& s : std::set<std::string>(q.sections)) {
    for (const std::string& k : WineKeys(file, s)) q.keysOf[s].insert(k);
    for (const std::string& k : ours.KeyNames(s)) q.keysOf[s].insert(k);
    if (small) q.keys.insert(q.keysOf[s].begin(), q.keysOf[s].end());
  }
  if (!small) q.keys.clear();
  std::vector<std::set<std::string>*> sets = {&q.sections, &q.keys};
  for (auto& entry : q.keysOf) sets.push_back(&entry.second);
  for (auto* set : sets)
    for (const std::string& s : std::set<std::string>(*set)) {
      if (!small && set != &q.sections) break;
      set->insert(Cased(s, true));
      set->insert(Cased(s, false));
    }
  q.sections.erase("");
  q.keys.erase("");
  return q;
}

int Compare(const std::string& file, const std::string& text, const char* what) {
  const IniDocument ours(text);
  const Queries q = QueriesFor(file, text, ours);
  int mismatches = 0;
  for (const std::string& s : q.sections) {
    const std::vector<std::string> wk = WineKeys(file, s), ok = ours.KeyNames(s);
    if (wk != ok) {
      std::printf("%s %s: keys of [%s] differ: profile %zu, ours %zu\n", file.c_str(), what,
                  Shown(s).c_str(), wk.size(), ok.size());
      for (size_t i = 0; i < wk.size() || i < ok.size(); ++i) {
        std::string a = i < wk.size() ? wk[i] : "-", b = i < ok.size() ? ok[i] : "-";
        if (a != b) std::printf("  #%zu profile %s ours %s\n", i, Shown(a).c_str(), Shown(b).c_str());
      }
      ++mismatches;
    }
    std::set<std::string> keys = q.keys;
    auto own = q.keysOf.find(s);
    if (own != q.keysOf.end()) keys.insert(own->second.begin(), own->second.end());
    for (const std::string& k : keys) {
      std::string w = WineString(file, s, k), o = ours.ReadString(s, k, kDefault);
      if (w != o) {
        std::printf("%s %s: [%s] %s: profile %s, ours %s\n", file.c_str(), what, Shown(s).c_str(),
                    Shown(k).c_str(), Shown(w).c_str(), Shown(o).c_str());
        ++mismatches;
      }
    }
  }
  return mismatches;
}

// Our writer on a copy: the written keys must read back, and so must the rest.
int CheckWrites(const std::string& file, const std::string& text, const std::string& scratch) {
  const IniDocument before(text);
  std::vector<IniDocument::Write> writes = {
      {"Set", "StetchImage", "1"}, {"Caption", "Position", "3"}, {"Fresh Section", "New Key", "v"}};
  for (const char* section : {"Set", "Pictures", "Transitions"})
    for (const std::string& k : before.KeyNames(section)) writes.push_back({section, k, "written " + k});
  const std::string after = before.WithWrites(writes);
  {
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    out << after;
  }
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, scratch.c_str());  // drop any cached copy
  // The last write of a key is the one that must read back.
  std::map<std::pair<std::string, std::string>, std::string> last;
  for (const IniDocument::Write& w : writes) last[{Cased(w.section, false), Cased(w.key, false)}] = w.value;
  int mismatches = 0;
  for (const IniDocument::Write& w : writes) {
    if (last[{Cased(w.section, false), Cased(w.key, false)}] != w.value) continue;
    // A duplicate key answers with its first occurrence, which the writer changed last.
    std::string got = WineString(scratch, w.section, w.key);
    std::string want = IniDocument(after).ReadString(w.section, w.key, kDefault);
    if (got != want || got.rfind(w.value.substr(0, 8), 0) != 0) {
      std::printf("%s write: [%s] %s reads %s, wrote %s\n", file.c_str(), w.section.c_str(),
                  Shown(w.key).c_str(), Shown(got).c_str(), Shown(w.value).c_str());
      ++mismatches;
    }
  }
  return mismatches + Compare(scratch, after, "after write");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ini_probe SCRATCH_FILE INI_FILE...\n");
    return 2;
  }
  int mismatches = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string file = argv[i], text = ReadAll(file);
    mismatches += Compare(file, text, "read");
    mismatches += CheckWrites(file, text, argv[1]);
  }
  std::printf("%d difference(s) in %d file(s)\n", mismatches, argc - 2);
  return mismatches == 0 ? 0 : 1;
}
