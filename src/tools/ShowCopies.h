// Each photo once in a made show: of the copies of one photo among the pictures found (the same
// bytes, or the same photo at another size or compression) only the largest is taken.
#pragma once

#include <vector>

#include "tools/ShowSources.h"

namespace lumora::makeshow {

// Takes the copies out of pictures.Files and says in `left` of each which it is a copy of.
void LeaveOutCopies(Gathered& pictures, std::vector<LeftOut>& left);

}  // namespace lumora::makeshow
