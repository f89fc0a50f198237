/*
 * Fills ProcessStats from three Win32 queries on the current process's pseudo-handle, and each
 * figure is set only when its own query succeeds. max_fds is never set here.
 */
#include "platform/process_stats.h"

// GetProcessMemoryInfo as kernel32's K32GetProcessMemoryInfo: no psapi.dll.
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

namespace qk::platform {
namespace {

double Seconds(const FILETIME& t) {  // a FILETIME counts 100 ns
  ULARGE_INTEGER v;
  v.LowPart = t.dwLowDateTime;
  v.HighPart = t.dwHighDateTime;
  // The two 32-bit halves are joined before dividing; for example 15,000,000 ticks give 1.5
  // seconds.
  return static_cast<double>(v.QuadPart) / 1e7;
}

// 1601-01-01 to 1970-01-01 in seconds.
constexpr double kEpochOffset = 11644473600.0;

}  // namespace

ProcessStats ReadProcessStats() {
  ProcessStats s;
  const HANDLE self = GetCurrentProcess();
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(self, &created, &exited, &kernel, &user)) {
    s.cpu_seconds = Seconds(kernel) + Seconds(user);
    // Creation time counts from 1601, so subtracting the offset moves it to the Unix epoch.
    s.start_time_seconds = Seconds(created) - kEpochOffset;
  }
  // PrivateUsage exists only in the _EX form, so the larger struct is passed through the cast
  // together with its own size.
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                           sizeof memory)) {
    s.resident_bytes = static_cast<double>(memory.WorkingSetSize);
    s.virtual_bytes = static_cast<double>(memory.PrivateUsage);
  }
  DWORD handles = 0;
  if (GetProcessHandleCount(self, &handles)) s.open_fds = static_cast<double>(handles);
  return s;
}

}  // namespace qk::platform
