// What the machine and the system let a server process use: the cores it
// may run on, and how many files it may hold open.
#pragma once

namespace qk::platform {

// The cores this process may run on (an affinity mask, a cgroup's cpuset),
// not all the machine's; at least 1.
unsigned CoresToRunOn();

// Raises the process's limit of open files towards `needed`, as far as the
// system allows, so that a connection limit is not cut short by it.
void RaiseOpenFileLimit(unsigned long needed);

}  // namespace qk::platform
