/*
 * Runs one epoll-based daemon on the calling thread until stop is set. It polls the daemon's epoll
 * descriptor and the wake descriptor, for as long as the daemon's timeout allows. It then lets
 * MHD_run take what is ready without waiting.
 */
#include "serve/daemon_loop.h"

#include <microhttpd.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace qk::host {

void RunDaemonLoop(MHD_Daemon* daemon, int wake_fd, const std::atomic<bool>& stop) {
  const MHD_DaemonInfo* epoll = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_EPOLL_FD);
  if (!epoll) return;
  pollfd wait[2] = {{epoll->epoll_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  while (!stop.load(std::memory_order_relaxed)) {
    // The daemon's timeout is 0 while it has work in hand: then no wait.
    MHD_UNSIGNED_LONG_LONG next = 0;
    // When the daemon reports no timeout, -1 makes poll wait without limit. A longer timeout is
    // capped at INT_MAX milliseconds so it fits poll's int argument.
    const int timeout = MHD_get_timeout(daemon, &next) == MHD_YES
                            ? static_cast<int>(std::min<MHD_UNSIGNED_LONG_LONG>(next, INT_MAX))
                            : -1;
    if (timeout != 0) {
      wait[1].revents = 0;
      if (::poll(wait, 2, timeout) < 0 && errno != EINTR) return;
      uint64_t count = 0;
      if (wait[1].revents & POLLIN) (void)!::read(wake_fd, &count, sizeof count);
    }
    if (stop.load(std::memory_order_relaxed)) return;
    MHD_run(daemon);
  }
}

void WakeDaemonLoop(int wake_fd) {
  const uint64_t one = 1;
  (void)!::write(wake_fd, &one, sizeof one);
}

}  // namespace qk::host
