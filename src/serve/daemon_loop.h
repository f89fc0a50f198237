// The loop of one libmicrohttpd daemon started with MHD_USE_EPOLL and no
// internal thread: serve runs one per worker thread.
//
// It waits in poll() on the daemon's epoll set and then lets the daemon take
// what is ready without waiting. libmicrohttpd's own waiting loop (0.9.75)
// waits again, for as long as its timeout, after any wait that filled its 128
// events, leaving the connections it has already seen unanswered until
// something else happens; asked not to wait, it never does.
#pragma once

#include <atomic>

struct MHD_Daemon;

namespace qk::host {

// Runs `daemon` until `stop` is set. `wake_fd` (an eventfd) wakes the loop:
// written after setting `stop`, and after resuming a suspended connection,
// which a daemon without its own thread does not notice by itself.
void RunDaemonLoop(MHD_Daemon* daemon, int wake_fd, const std::atomic<bool>& stop);
// Makes `wake_fd` readable.
void WakeDaemonLoop(int wake_fd);

}  // namespace qk::host
