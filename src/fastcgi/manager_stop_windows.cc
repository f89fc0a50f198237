#include "fastcgi/manager_stop.h"

#include <windows.h>

#include <cstdlib>
#include <thread>

namespace qk::fastcgi {
namespace {

constexpr const char kShutdownEvent[] = "_FCGI_SHUTDOWN_EVENT_";

std::atomic<bool> g_requested{false};
std::atomic<bool> g_in_call{false};

}  // namespace

ManagerStop::ManagerStop() {
  // The FastCGI library would wait on the event itself and end the process
  // the moment it is set, call or not: the event is taken from the
  // environment before the library reads it.
  const char* value = std::getenv(kShutdownEvent);
  if (!value) return;
  const HANDLE event = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(std::atoll(value)));
  _putenv_s(kShutdownEvent, "");
  std::thread([event] {
    if (WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) return;
    g_requested = true;
    // Waiting for the web server to connect the pipe cannot be interrupted:
    // between calls there is nothing to finish, so the process ends here.
    // During a call the loop ends after it.
    if (!g_in_call) ExitProcess(0);
  }).detach();
}

ManagerStop::~ManagerStop() = default;

bool ManagerStop::Requested() { return g_requested; }

void ManagerStop::CallStarts() { g_in_call = true; }

void ManagerStop::CallEnds() { g_in_call = false; }

}  // namespace qk::fastcgi
