/*
 * Puts counts, sizes and the files left out into words for the user, the latter on stderr and so
 * apart from what is printed to stdout.
 */
#include "tools/ShowReport.h"

#include <cstdio>

namespace lumora::makeshow {

std::string Count(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A megabyte is 1,000,000 bytes here, so 2,560,000 bytes read "2.6 MB".
std::string Megabytes(uint64_t bytes) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buffer;
}

void PrintLeftOut(const std::vector<LeftOut>& left, const Gathered& pictures, const Gathered& music) {
  constexpr size_t kShown = 30;
  for (size_t i = 0; i < left.size() && i < kShown; ++i)
    std::fprintf(stderr, "  left out: %s: %s\n", left[i].Path.c_str(), left[i].Why.c_str());
  // With 35 files left out, 30 are listed and this line says "5 more".
  if (left.size() > kShown) std::fprintf(stderr, "  ... and %zu more left out\n", left.size() - kShown);
  if (pictures.OtherKinds) std::fprintf(stderr, "  the saver shows %s\n", KindList(Kind::Pictures).c_str());
  if (music.OtherKinds) std::fprintf(stderr, "  the saver plays %s\n", KindList(Kind::Music).c_str());
}

}  // namespace lumora::makeshow
