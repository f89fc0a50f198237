// How the FastCGI process manager asks the process to stop: SIGTERM on POSIX
// (mod_fcgid, spawn-fcgi's supervisors), the shutdown event named by
// _FCGI_SHUTDOWN_EVENT_ on Windows (IIS, when its signalBeforeTerminateSeconds
// is set). A call in progress is finished first; a process waiting for the
// next call stops waiting.
#pragma once

#include <atomic>

namespace qk::fastcgi {

class ManagerStop {
 public:
  // Takes the stop request over from the FastCGI library's own handling
  // (which on Windows ends the process at once, call or not). Make it before
  // the library is first used; one per process. Destroyed, it gives back
  // the handling of the signals the library sets as it found it.
  ManagerStop();
  ~ManagerStop();
  ManagerStop(const ManagerStop&) = delete;
  ManagerStop& operator=(const ManagerStop&) = delete;

  // True once the manager asked.
  static bool Requested();

  // Bracket each call: a request that comes outside a call ends the
  // process where waiting for the next call cannot be interrupted. Ask
  // Requested() after CallEnds: a request that came during the call is
  // seen there.
  void CallStarts();
  void CallEnds();
};

}  // namespace qk::fastcgi
