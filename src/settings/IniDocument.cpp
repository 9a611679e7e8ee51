/*
 * Parses INI text into sections and keys that hold offsets into the text, answers lookups through
 * indexes of folded names, and builds edited copies of the text. Parse runs from the constructor
 * and fills sections_ and sectionIndex_, while a section's own key index waits for the first key
 * lookup in it. A read goes from FindSection to FindKey and then through View to the bytes.
 * WithWrites uses the same lookups to place its edits by offset and splices them into a new
 * string, so the document itself does not change.
 */
#include "settings/IniDocument.h"

#include <cstring>
#include <map>

#include "settings/Text.h"

namespace lumora {

namespace {

std::string_view TrimName(std::string_view s) {
  while (!s.empty() && IsProfileSpace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsProfileSpace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// CR and LF both end a line, as the profile functions read files written on any system.
size_t NextLineBreak(const char* p, size_t from, size_t size) {
  for (size_t i = from; i < size; ++i)
    if (p[i] == '\n' || p[i] == '\r') return i;
  return size;
}

// Names and values end at a NUL byte, as the C strings of the profile functions do.
size_t UpToNul(const char* p, size_t n) {
  const void* nul = std::memchr(p, '\0', n);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : n;
}

}  // namespace

IniDocument::IniDocument(std::string text) : text_(std::move(text)) { Parse(); }

void IniDocument::Parse() {
  const char* base = text_.data();
  const size_t size = text_.size();
  // The first line break decides eol_, which ends the lines that WithWrites adds. Text starting
  // "a\nb\r\n" gives "\n"; text without a break keeps the "\r\n" default.
  if (size_t at = NextLineBreak(base, 0, size); at < size)
    eol_ = base[at] == '\n' ? "\n" : (at + 1 < size && base[at + 1] == '\n' ? "\r\n" : "\r");
  sections_.clear();
  // Section 0 takes the lines before the first header, so sections_.back() below is valid from the
  // first line on.
  sections_.emplace_back();
  // A UTF-8 signature is not part of the first line; the bytes after it are kept as they are.
  size_t pos = (size >= 3 && std::memcmp(base, "\xEF\xBB\xBF", 3) == 0) ? 3 : 0;
  while (pos < size) {
    const size_t lineEnd = NextLineBreak(base, pos, size);
    const bool hasEnding = lineEnd < size;
    size_t next = hasEnding ? lineEnd + 1 : size;
    // CR LF is one ending. Stepping over the LF keeps insertAt from pointing between the two
    // bytes, where an added line would split the pair.
    if (hasEnding && base[lineEnd] == '\r' && next < size && base[next] == '\n') ++next;
    size_t a = pos, b = lineEnd;
    while (a < b && IsProfileSpace(static_cast<unsigned char>(base[a]))) ++a;
    while (b > a && IsProfileSpace(static_cast<unsigned char>(base[b - 1]))) --b;
    pos = next;
    // Blank lines do not move insertAt, so an added key lands before the blank lines that separate
    // its section from the next header.
    if (a == b) continue;

    if (base[a] == '[') {
      const char* close = nullptr;
      // The search runs backwards for the last ']', so "[a]b] x" names the section "a]b" and the
      // text after the bracket is ignored. A line with '[' but no ']' falls through and is parsed
      // as a key.
      for (size_t i = b; i > a; --i)
        if (base[i - 1] == ']') {
          close = base + i - 1;
          break;
        }
      if (close) {
        size_t nameStart = a + 1, nameEnd = static_cast<size_t>(close - base);
        while (nameStart < nameEnd && IsProfileSpace(static_cast<unsigned char>(base[nameStart]))) ++nameStart;
        while (nameEnd > nameStart && IsProfileSpace(static_cast<unsigned char>(base[nameEnd - 1]))) --nameEnd;
        Section s;
        s.name = {nameStart, UpToNul(base + nameStart, nameEnd - nameStart)};
        s.insertAt = next;
        s.lastLineHasEnding = hasEnding;
        sections_.push_back(std::move(s));
        continue;
      }
    }

    // Comment lines become keys too: KeyNames skips those starting with ';', but they still move
    // insertAt, so an added key follows a section's closing comment.
    Key k;
    size_t nameEnd = b;
    // The first '=' splits the line: "a = b = c" gives the name "a" and the value "b = c".
    const char* eq = static_cast<const char*>(std::memchr(base + a, '=', b - a));
    if (eq) {
      nameEnd = static_cast<size_t>(eq - base);
      while (nameEnd > a && IsProfileSpace(static_cast<unsigned char>(base[nameEnd - 1]))) --nameEnd;
      size_t v = static_cast<size_t>(eq - base) + 1;
      while (v < b && IsProfileSpace(static_cast<unsigned char>(base[v]))) ++v;
      // With nothing after the '=', v equals b: the value is an empty span at the end of the
      // content, and a later write replaces zero bytes there.
      k.value = {v, UpToNul(base + v, b - v)};
      k.hasValue = true;
    }
    k.name = {a, UpToNul(base + a, nameEnd - a)};
    k.lineContentEnd = b;
    Section& s = sections_.back();
    s.insertAt = next;
    s.lastLineHasEnding = hasEnding;
    s.keys.push_back(k);
  }
  sectionIndex_.clear();
  // emplace keeps the first index for a repeated name, so lookups do not reach a second section of
  // that name. Starting at 1 leaves out section 0.
  for (size_t i = 1; i < sections_.size(); ++i) {
    std::string_view name = View(sections_[i].name);
    if (!name.empty()) sectionIndex_.emplace(FoldedText(name), i);
  }
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name, bool trim) const {
  if (trim) name = TrimName(name);
  if (name.empty()) return nullptr;
  auto it = sectionIndex_.find(FoldedText(name));
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

const IniDocument::Key* IniDocument::FindKey(const Section& s, std::string_view name) const {
  // The index is built at the first lookup. It is mutable state filled by a const method, so
  // lookups from several threads need a lock around them. Here too the first of two equal names
  // wins.
  if (!s.indexed) {
    for (size_t i = 0; i < s.keys.size(); ++i) s.index.emplace(FoldedText(View(s.keys[i].name)), i);
    s.indexed = true;
  }
  auto it = s.index.find(FoldedText(TrimName(name)));
  return it == s.index.end() ? nullptr : &s.keys[it->second];
}

const IniDocument::Key* IniDocument::FindKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  return s ? FindKey(*s, key) : nullptr;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

// The view points into text_ and must not outlive the document or a change of it.
std::optional<std::string_view> IniDocument::RawValue(std::string_view section,
                                                      std::string_view key) const {
  const Key* k = FindKey(section, key);
  if (!k || !k->hasValue) return std::nullopt;
  return View(k->value);
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  std::optional<std::string_view> raw = RawValue(section, key);
  std::string_view v = raw ? *raw : defaultValue;
  // Two characters are the minimum, so a lone quote stays. "\"a\"" gives a, while a value with
  // unlike quotes at its ends is left alone. The default loses its quotes in the same way, and the
  // length limit applies after the quotes are gone.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v.substr(0, kMaxValueLength));
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  // Listing, unlike lookup, takes the section name exactly as given.
  const Section* s = FindSection(section, false);
  if (!s) return names;
  names.reserve(s->keys.size());
  for (const Key& k : s->keys) {
    std::string_view name = View(k.name);
    // A key that stands twice in the section is listed twice, although lookups by name answer from
    // the first.
    if (name.empty() || name.front() == ';' || !k.hasValue) continue;
    names.emplace_back(name);
  }
  return names;
}

std::string IniDocument::WithWrites(const std::vector<Write>& writes) const {
  // Each write becomes either a replacement inside an existing line, a line appended to an
  // existing section, or a line of a new section; later writes of the same key win.
  std::map<size_t, std::pair<size_t, std::string>> replacements;  // offset -> (length, text)
  struct Appended {
    std::vector<std::pair<std::string, std::string>> lines;  // key, value
    std::unordered_map<std::string, size_t> byKey;
    void Set(const std::string& key, const std::string& value) {
      // The first write of a key fixes its place and spelling, later ones only its value: A=1,
      // B=2, a=3 gives the lines A=3, B=2.
      auto [it, fresh] = byKey.emplace(FoldedText(key), lines.size());
      if (fresh) lines.emplace_back(key, value);
      else lines[it->second].second = value;
    }
  };
  std::map<size_t, Appended> appendedToSection;  // section index -> lines
  std::vector<std::pair<std::string, Appended>> newSections;
  std::unordered_map<std::string, size_t> newSectionIndex;

  for (const Write& w : writes) {
    // Leading blanks would be trimmed by every reader; the profile functions drop them.
    std::string_view value = w.value;
    while (!value.empty() && IsProfileSpace(static_cast<unsigned char>(value.front())))
      value.remove_prefix(1);
    if (const Section* s = FindSection(w.section)) {
      if (const Key* k = FindKey(*s, w.key)) {
        // The offset is the map key, so a second write to the same key overwrites the first. The
        // span holds the old value's quotes but not the blanks around it: the quotes go, the
        // blanks stay.
        if (k->hasValue) replacements[k->value.offset] = {k->value.length, std::string(value)};
        else replacements[k->lineContentEnd] = {0, "=" + std::string(value)};
      } else {
        // FindSection returns a pointer into sections_, so the difference is the section's index.
        appendedToSection[static_cast<size_t>(s - sections_.data())].Set(w.key, std::string(value));
      }
      continue;
    }
    auto [it, fresh] = newSectionIndex.emplace(FoldedText(w.section), newSections.size());
    if (fresh) newSections.emplace_back(w.section, Appended{});
    newSections[it->second].second.Set(w.key, std::string(value));
  }

  std::multimap<size_t, std::string> inserts;
  for (auto& [index, app] : appendedToSection) {
    const Section& s = sections_[index];
    // If the text stops right after the section's last line, the block starts with a break.
    // Otherwise "a=1" and the new "b=2" would run together on one line.
    std::string block = s.lastLineHasEnding ? "" : eol_;
    for (auto& [key, value] : app.lines) block += key + "=" + value + eol_;
    inserts.emplace(s.insertAt, std::move(block));
  }

  std::string out;
  out.reserve(text_.size() + 64 * writes.size());
  size_t pos = 0;
  auto rep = replacements.begin();
  auto ins = inserts.begin();
  // Both maps run in rising offset order, and pos is the first source byte not yet copied or
  // replaced. For "[S]\nk=old\n" with k=x and a new n=1, the replacement sits at offset 6 with
  // length 3 and the insert at 10, giving "[S]\nk=x\nn=1\n".
  while (rep != replacements.end() || ins != inserts.end()) {
    // At one offset the replacement comes first: a key line without an ending gets its
    // value before the appended lines that follow it.
    const bool takeRep =
        rep != replacements.end() && (ins == inserts.end() || rep->first <= ins->first);
    if (takeRep) {
      out.append(text_, pos, rep->first - pos);
      out += rep->second.second;
      pos = rep->first + rep->second.first;
      ++rep;
    } else {
      out.append(text_, pos, ins->first - pos);
      out += ins->second;
      pos = ins->first;
      ++ins;
    }
  }
  out.append(text_, pos, std::string::npos);

  for (auto& [name, app] : newSections) {
    if (!out.empty() && out.back() != '\n') out += eol_;
    // A blank line sets the new section apart; empty text gets none, so a new file begins with its
    // header.
    if (!out.empty()) out += eol_;
    out += "[" + name + "]" + eol_;
    for (auto& [key, value] : app.lines) out += key + "=" + value + eol_;
  }
  return out;
}

}  // namespace lumora
