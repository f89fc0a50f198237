#include "platform/stop_request.h"

#include <windows.h>

#include <atomic>

namespace qk::platform {
namespace {

HANDLE g_requested = nullptr;       // a manual-reset event, set by the handler
std::atomic<DWORD> g_event{~0ul};  // the console event that set it

BOOL WINAPI OnConsoleEvent(DWORD event) {
  DWORD none = ~0ul;
  g_event.compare_exchange_strong(none, event);
  SetEvent(g_requested);
  // Closing the console, logging off and shutting down end the process once
  // the handler returns: it waits here (the system allows a few seconds)
  // while the main thread stops the server.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    Sleep(INFINITE);
  return TRUE;
}

}  // namespace

StopRequests::StopRequests() {
  g_requested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

std::string StopRequests::Wait() {
  WaitForSingleObject(g_requested, INFINITE);
  switch (g_event.load()) {
    case CTRL_C_EVENT: return "Ctrl-C";
    case CTRL_BREAK_EVENT: return "Ctrl-Break";
    case CTRL_CLOSE_EVENT: return "console closed";
    case CTRL_LOGOFF_EVENT: return "logoff";
    case CTRL_SHUTDOWN_EVENT: return "shutdown";
  }
  return "stop request";
}

}  // namespace qk::platform
