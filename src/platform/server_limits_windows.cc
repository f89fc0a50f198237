#include "platform/server_limits.h"

#include <stdio.h>
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

namespace qk::platform {

unsigned CoresToRunOn() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  return std::max<unsigned>(1u, std::thread::hardware_concurrency());
}

void RaiseOpenFileLimit(unsigned long needed) {
  // Sockets are not counted against any limit; the C library's descriptors
  // (a long answer's file) are, 8192 at most.
  const int now = _getmaxstdio();
  if (static_cast<unsigned long>(now) < needed)
    _setmaxstdio(static_cast<int>(std::min<unsigned long>(needed, 8192)));
}

}  // namespace qk::platform
