// What make-show says of what it did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/ShowSources.h"

namespace lumora::makeshow {

// "1 picture", "2 pictures".
std::string Count(size_t n, const char* one, const char* many);
std::string Megabytes(uint64_t bytes);
// The files left out and why (the first 30), and the kinds the saver takes, once.
void PrintLeftOut(const std::vector<LeftOut>& left, const Gathered& pictures, const Gathered& music);

}  // namespace lumora::makeshow
