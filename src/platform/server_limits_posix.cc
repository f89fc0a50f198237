/*
 * POSIX side of the server limits. Cores come from the scheduler's affinity set, with the hardware
 * count as fallback, and the soft open-file limit is raised no higher than the hard one.
 */
#include "platform/server_limits.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <thread>

namespace qk::platform {

unsigned CoresToRunOn() {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  return std::max(1u, std::thread::hardware_concurrency());
}

void RaiseOpenFileLimit(unsigned long needed) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= needed) return;
  // For example, needed 100000 with a hard limit of 65536 sets 65536; a failing setrlimit leaves
  // the limit as it was.
  files.rlim_cur = std::min<rlim_t>(needed, files.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &files);
}

}  // namespace qk::platform
