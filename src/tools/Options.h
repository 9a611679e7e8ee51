// The tool's option values, read strictly (nothing may follow the value), and its failures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace lumora {

// A command's failure: its words on standard error, and the tool's exit code for it.
inline int Fail(const std::string& message) {
  std::fprintf(stderr, "lumora: %s\n", message.c_str());
  return 2;
}

// Decimal digits only, within [lo, hi].
inline std::optional<uint64_t> ParseWhole(const std::string& text, uint64_t lo, uint64_t hi) {
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// WIDTHxHEIGHT, each within [lo, hi] of its own.
inline bool ParseSize(const std::string& text, int loW, int loH, int hiW, int hiH, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto pw = ParseWhole(text.substr(0, x), static_cast<uint64_t>(loW), static_cast<uint64_t>(hiW));
  const auto ph = ParseWhole(text.substr(x + 1), static_cast<uint64_t>(loH), static_cast<uint64_t>(hiH));
  if (!pw || !ph) return false;
  w = static_cast<int>(*pw);
  h = static_cast<int>(*ph);
  return true;
}

inline std::optional<uint32_t> ParseSeed(const std::string& text) {
  const auto v = ParseWhole(text, 0, UINT32_MAX);
  if (!v) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

}  // namespace lumora
