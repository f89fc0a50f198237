// The loop of one libmicrohttpd daemon without a thread of its own: serve
// runs one per worker thread, each on its own daemon, the daemons sharing
// the listening socket.
//
// On POSIX the daemon uses epoll: the loop waits in poll() on the daemon's
// epoll set and then lets the daemon take what is ready without waiting.
// libmicrohttpd's own waiting loop (0.9.75) waits again, for as long as its
// timeout, after any wait that filled its 128 events, leaving the
// connections it has already seen unanswered until something else happens;
// asked not to wait, it never does. On Windows it uses select() over the
// sets the daemon gives.
#pragma once

#include <atomic>
#include <cstdint>

struct MHD_Daemon;

namespace qk::host {

class DaemonLoop {
 public:
  // The flags MHD_start_daemon needs for a daemon run by this loop.
  static unsigned DaemonFlags();

  // Throws std::runtime_error when the loop's means of waking cannot be made.
  DaemonLoop();
  ~DaemonLoop();
  DaemonLoop(const DaemonLoop&) = delete;
  DaemonLoop& operator=(const DaemonLoop&) = delete;

  // Runs `daemon` until `stop` is set (and Wake called).
  void Run(MHD_Daemon* daemon, const std::atomic<bool>& stop);
  // Wakes Run, from any thread: after setting `stop`, and after resuming a
  // suspended connection, which a daemon without its own thread does not
  // notice by itself.
  void Wake();

 private:
  std::intptr_t wake_ = -1;  // an eventfd on POSIX, a socket on Windows
};

}  // namespace qk::host
