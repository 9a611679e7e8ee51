// What the process holds of the system, for the frame log: a saver that runs for weeks must not
// grow any of it.
#pragma once

namespace lumora {

struct ProcessHolds {
  long Handles = -1;  // -1: the system does not tell
  long Gdi = -1, User = -1;
  long Threads = -1;
  long long PrivateBytes = -1, WorkingSet = -1;
};

// The system's own counts; where it answers nothing (Wine's handle count), the handles are
// counted in the system's table of every handle.
ProcessHolds ReadProcessHolds();

}  // namespace lumora
