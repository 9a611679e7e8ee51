// The part of the registry the saver reads: values under HKEY_CURRENT_USER.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lumora {

class Registry {
 public:
  virtual ~Registry() = default;

  // The key's default value as text; "" when the key has none or it is not text;
  // nothing when the key cannot be opened. keyPath is relative to HKEY_CURRENT_USER.
  virtual std::optional<std::string> ReadDefaultString(const std::string& keyPath) = 0;

  // A DWORD value; nothing when the key or value is missing or not a DWORD.
  virtual std::optional<uint32_t> ReadDword(const std::string& keyPath, const std::string& name) = 0;
};

// A registry held in memory, for platforms without one and for tests.
class MemoryRegistry final : public Registry {
 public:
  void SetDefaultString(const std::string& keyPath, std::optional<std::string> value);
  void SetDword(const std::string& keyPath, const std::string& name, uint32_t value);

  std::optional<std::string> ReadDefaultString(const std::string& keyPath) override;
  std::optional<uint32_t> ReadDword(const std::string& keyPath, const std::string& name) override;

 private:
  struct KeyData {
    std::optional<std::string> defaultValue;
    std::map<std::string, uint32_t> dwords;
  };
  std::map<std::string, KeyData> keys_;  // folded key path
};

}  // namespace lumora
