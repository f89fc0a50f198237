// How an administrator asks a long-running command (serve) to stop: SIGINT
// or SIGTERM on POSIX; Ctrl-C, Ctrl-Break, closing the console, logging off
// or shutting down on Windows.
#pragma once

#include <string>

namespace qk::platform {

class StopRequests {
 public:
  // Takes the requests over from their default handling (which ends the
  // process at once). Make it before starting any thread, so that no thread
  // is interrupted by them; one per process.
  StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // Blocks until a request comes; its name ("SIGTERM", "Ctrl-C", …).
  std::string Wait();
};

}  // namespace qk::platform
