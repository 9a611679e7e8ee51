// The whole data load over a fuzzed data file and fuzzed shortcut files: the input is split at
// "\n@@\n" into the .002 file and the .url files of a Web folder. Then inspect's report of the
// same, which prints every text as the saver draws it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../tests/unit/MemoryFileSystem.h"
#include "settings/SaverData.h"
#include "tools/Inspect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  lumora::test::MemoryFileSystem files;
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t next; (next = input.find("\n@@\n", at)) != std::string::npos; at = next + 4)
    parts.push_back(input.substr(at, next - at));
  parts.push_back(input.substr(at));
  files.AddFile("C:\\Savers\\Show.002", parts[0]);
  files.AddFile("C:\\Savers\\a.jpg", "x");
  files.AddFile("C:\\Pics\\b.gif", "x");
  for (size_t i = 1; i < parts.size(); ++i) files.AddFile("C:\\Links\\link" + std::to_string(i) + ".url", parts[i]);
  lumora::MemoryRegistry registry;
  registry.SetDefaultString("\\Software\\Corvantis\\Show", "C:\\Builder");
  lumora::SaverData saver;
  lumora::LoadSaverData(saver, "C:\\Savers\\Show.scr", files, registry);
  lumora::InspectSaver("C:\\Savers\\Show.scr", {}, files, registry, std::nullopt);
  return 0;
}
