/*
 * Counts this process's handles, GDI and USER objects and threads, and reads its memory, all into
 * one ProcessHolds returned by value. ReadProcessHolds asks Windows for the handle count first and
 * walks the system-wide table only when that call fails or answers 0. The table, thread and memory
 * readers each return or leave -1 on failure, so one missing figure does not stop the others.
 */
#include "platform/win32/ProcessHolds.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "platform/win32/Win32Handle.h"

namespace lumora {

namespace {

// The system's table of handles (SystemHandleInformation), as ntdll gives it.
struct HandleEntry {
  // Order and widths must match what ntdll writes: the table is read by casting the raw buffer.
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
  // Stands for Count entries that run on past the struct inside the buffer.
  HandleEntry Entries[1];
};
using QuerySystem = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

long CountHandlesInTable() {
  static const auto query = reinterpret_cast<QuerySystem>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kLengthMismatch = static_cast<LONG>(0xC0000004);
  // The size the table last needed: a count is read at every turn.
  static size_t size = 1 << 16;
  std::vector<unsigned char> buffer(size);
  for (;;) {
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    // The table can grow between calls, so the retry adds slack: from 65536 bytes with 200000
    // needed, the buffer becomes max(131072, 204096) = 204096. At 256 MB the growing ends, and the
    // mismatch, negative as a LONG, makes the count -1.
    if (status == kLengthMismatch && buffer.size() < (256u << 20)) {
      buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status < 0) return -1;
    size = buffer.size();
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
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  const DWORD self = GetCurrentProcessId();
  long n = 0;
  // The snapshot lists the threads of every process, so each is matched by its owner.
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more; more = Thread32Next(snapshot.Get(), &entry))
    if (entry.th32OwnerProcessID == self) ++n;
  return n;
}

// The process's memory, as kernel32 tells it (K32GetProcessMemoryInfo: Windows 7 on, and Wine).
struct MemoryCounters {
  DWORD cb;
  DWORD PageFaultCount;
  SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
      QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage, PrivateUsage;
};
using GetMemoryInfo = BOOL(WINAPI*)(HANDLE, MemoryCounters*, DWORD);

void ReadMemory(ProcessHolds& holds) {
  static const auto get = reinterpret_cast<GetMemoryInfo>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
  MemoryCounters m{};
  m.cb = sizeof m;
  // On failure the memory fields keep the -1 they start with.
  if (!get || !get(GetCurrentProcess(), &m, sizeof m)) return;
  // Windows counts the private bytes twice (Wine only the second): the same figure.
  holds.PrivateBytes = static_cast<long long>(m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage);
  holds.WorkingSet = static_cast<long long>(m.WorkingSetSize);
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
  ReadMemory(holds);
  return holds;
}

}  // namespace lumora
