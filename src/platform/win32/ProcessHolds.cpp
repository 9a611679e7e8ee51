#include "platform/win32/ProcessHolds.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "platform/win32/Win32Handle.h"

namespace lumora {

namespace {

// The system's table of handles (SystemHandleInformation), as ntdll gives it.
struct HandleEntry {
  USHORT ProcessId;
  USHORT CreatorBackTraceIndex;
  UCHAR ObjectType;
  UCHAR Attributes;
  USHORT Value;
  PVOID Object;
  ULONG GrantedAccess;
};
struct HandleTable {
  ULONG Count;
  HandleEntry Entries[1];
};
using QuerySystem = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

long CountHandlesInTable() {
  static const auto query = reinterpret_cast<QuerySystem>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kLengthMismatch && buffer.size() < (256u << 20)) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status < 0) return -1;
    break;
  }
  const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
  const USHORT self = static_cast<USHORT>(GetCurrentProcessId());
  long n = 0;
  for (ULONG i = 0; i < table->Count; ++i)
    if (table->Entries[i].ProcessId == self) ++n;
  return n;
}

long CountThreads() {
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot.Valid()) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  long n = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
    if (entry.th32OwnerProcessID == self) ++n;
  return n;
}

}  // namespace

ProcessHolds ReadProcessHolds() {
  ProcessHolds holds;
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) holds.Handles = static_cast<long>(handles);
  else holds.Handles = CountHandlesInTable();
  holds.Gdi = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  holds.User = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  holds.Threads = CountThreads();
  return holds;
}

}  // namespace lumora
