#include "fastcgi/manager_stop.h"

#include <fcgiapp.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace qk::fastcgi {
namespace {

volatile sig_atomic_t g_requested = 0;
int g_null_fd = -1;  // put in the listening socket's place on a request

// The signals whose handling the FastCGI library sets when it starts
// (SIGPIPE ignored in effect, SIGUSR1 a stop request), and SIGTERM.
constexpr int kSignals[] = {SIGTERM, SIGPIPE, SIGUSR1};
struct sigaction g_previous[3];

// Async-signal-safe. The library's accept loop checks its shutdown flag
// before it calls accept(); a signal that comes between the two would leave
// it waiting for one more connection. With /dev/null as descriptor 0 that
// accept (restarted, or not yet made) fails at once instead. Only this
// process's descriptor changes: the socket that other processes of the pool
// share stays open.
void OnTerm(int) {
  g_requested = 1;
  FCGX_ShutdownPending();
  if (g_null_fd >= 0) dup2(g_null_fd, 0);
}

}  // namespace

ManagerStop::ManagerStop() {
  g_null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  struct sigaction action {};
  action.sa_handler = &OnTerm;
  sigemptyset(&action.sa_mask);
  // The call in progress is not disturbed: its reads and writes go on.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < 3; ++i) sigaction(kSignals[i], nullptr, &g_previous[i]);
  sigaction(SIGTERM, &action, nullptr);
}

ManagerStop::~ManagerStop() {
  for (size_t i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  if (g_null_fd >= 0) close(g_null_fd);
  g_null_fd = -1;
}

bool ManagerStop::Requested() { return g_requested != 0; }

void ManagerStop::CallStarts() {}
void ManagerStop::CallEnds() {}

}  // namespace qk::fastcgi
