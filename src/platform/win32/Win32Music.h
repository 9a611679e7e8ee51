// The music's platform services on Windows: the MPEG player with its library and poll
// timer, and the MCI media player; both report to one hidden message-only window.
#pragma once

#include "music/MusicSet.h"

namespace lumora {

MusicServices MakeWin32MusicServices(FileSystem& files);

}  // namespace lumora
