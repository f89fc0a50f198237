/*
 * Drives one epoll-based daemon on the caller's thread, woken through an eventfd. Wake adds to the
 * eventfd's counter from any thread. Run polls the daemon's epoll descriptor together with the
 * eventfd and clears the counter when it has fired. It checks stop again after each wait and only
 * then calls MHD_run.
 */
#include "serve/daemon_loop.h"

#include <microhttpd.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qk::host {

unsigned DaemonLoop::DaemonFlags() { return MHD_USE_EPOLL | MHD_USE_ITC | MHD_USE_TURBO; }

// Non-blocking, so a read of a zero counter returns at once instead of blocking Run. Close-on-exec
// keeps the descriptor out of child processes.
DaemonLoop::DaemonLoop() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (wake_ < 0)
    throw std::runtime_error(std::string("cannot make an event descriptor: ") +
                             std::strerror(errno));
}

DaemonLoop::~DaemonLoop() { ::close(static_cast<int>(wake_)); }

void DaemonLoop::Run(MHD_Daemon* daemon, const std::atomic<bool>& stop) {
  const MHD_DaemonInfo* epoll = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
  if (!epoll) return;
  const int wake_fd = static_cast<int>(wake_);
  pollfd wait[2] = {{epoll->epoll_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  while (!stop.load(std::memory_order_relaxed)) {
    // The daemon's timeout is 0 while it has work in hand: then no wait.
    MHD_UNSIGNED_LONG_LONG next = 0;
    const int timeout = MHD_get_timeout(daemon, &next) == MHD_YES
                            ? static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(next, INT_MAX))
                            : -1;
    if (timeout != 0) {
      wait[1].revents = 0;
      if (::poll(wait, 2, timeout) < 0 && errno != EINTR) return;
      uint64_t count = 0;
      // Reading resets the eventfd's counter to zero. So several Wakes before one poll count as a
      // single wake, and the next poll waits again.
      if (wait[1].revents & POLLIN) (void)!::read(wake_fd, &count, sizeof count);
    }
    if (stop.load(std::memory_order_relaxed)) return;
    MHD_run(daemon);
  }
}

void DaemonLoop::Wake() {
  const uint64_t one = 1;
  (void)!::write(static_cast<int>(wake_), &one, sizeof one);
}

}  // namespace qk::host
