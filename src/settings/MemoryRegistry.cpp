/*
 * Keeps registry keys in memory, each with an optional default string and named numbers. Setters
 * create the key when needed, while reads only look it up, and both go through Normalise so that
 * their spellings meet.
 */
#include "system/Registry.h"

#include "settings/Text.h"

namespace lumora {

namespace {
// Key paths are matched without regard to case and a leading backslash, as the registry does.
std::string Normalise(const std::string& keyPath) {
  std::string_view p = keyPath;
  while (!p.empty() && p.front() == '\\') p.remove_prefix(1);
  return FoldedText(p);
}
}  // namespace

void MemoryRegistry::SetDefaultString(const std::string& keyPath, std::optional<std::string> value) {
  // Setting nothing still creates the key, so ReadDefaultString then answers "" instead of
  // nothing.
  keys_[Normalise(keyPath)].defaultValue = std::move(value);
}

void MemoryRegistry::SetDword(const std::string& keyPath, const std::string& name, uint32_t value) {
  keys_[Normalise(keyPath)].dwords[FoldedText(name)] = value;
}

std::optional<std::string> MemoryRegistry::ReadDefaultString(const std::string& keyPath) {
  auto it = keys_.find(Normalise(keyPath));
  if (it == keys_.end()) return std::nullopt;
  // A key without a default string, such as one made by SetDword, reads as ""; only a missing key
  // gives nothing.
  return it->second.defaultValue.value_or("");
}

std::optional<uint32_t> MemoryRegistry::ReadDword(const std::string& keyPath, const std::string& name) {
  auto it = keys_.find(Normalise(keyPath));
  if (it == keys_.end()) return std::nullopt;
  auto v = it->second.dwords.find(FoldedText(name));
  if (v == it->second.dwords.end()) return std::nullopt;
  return v->second;
}

}  // namespace lumora
