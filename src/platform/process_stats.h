// What the operating system tells of the running process, for monitoring.
// Each figure is absent where this platform cannot tell it.
#pragma once

#include <optional>

namespace qk::platform {

struct ProcessStats {
  std::optional<double> cpu_seconds;         // user and system time so far
  std::optional<double> start_time_seconds;  // since the Unix epoch
  std::optional<double> resident_bytes;      // memory in RAM (Windows: the working set)
  std::optional<double> virtual_bytes;       // address space (Windows: private bytes)
  std::optional<double> open_fds;            // open descriptors (Windows: handles)
  std::optional<double> max_fds;             // the limit on them, where there is one
};

// Read afresh on every call; never throws.
ProcessStats ReadProcessStats();

}  // namespace qk::platform
