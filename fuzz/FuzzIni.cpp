// The INI reader and writer on any bytes: parse, list, look up, write back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/IniDocument.h"

// Parses arbitrary bytes as an INI document, looks up each key it lists for five section names,
// then applies three writes and parses the result again. A written value that does not read back
// traps, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lumora::IniDocument doc(text);
  for (const char* section : {"Set", "Pictures", "Transitions", "captions", ""}) {
    for (const std::string& key : doc.KeyNames(section)) doc.ReadString(section, key, "default");
    doc.RawValue(section, "StetchImage");
  }
  const std::string written = doc.WithWrites({{"Set", "StetchImage", "1"}, {"New", "Key", "v"}, {"Set", "nagText", " a$$b"}});
  lumora::IniDocument again(written);
  // Must hold for whatever the input contained, including an earlier value of the same key.
  if (again.ReadString("Set", "StetchImage", "") != "1") __builtin_trap();
  if (again.ReadString("New", "Key", "") != "v") __builtin_trap();
  return 0;
}
