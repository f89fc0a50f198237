// The floor for HTTP benchmarks: a libmicrohttpd server that answers every
// request with a fixed small body, configured like `serve` (one epoll daemon
// per worker thread on a shared listening socket, run by serve's own loop).
// Whatever the service measures is compared against this.
//
//   mhd_hello PORT [THREADS]
#include <fcntl.h>
#include <microhttpd.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "serve/daemon_loop.h"

namespace {

// sizeof counts the terminating NUL, so the answer sends sizeof kBody - 1 = 6 bytes.
constexpr char kBody[] = "hello\n";

MHD_Result Answer(void*, MHD_Connection* connection, const char*, const char*, const char*,
                  const char*, size_t* upload_size, void** state) {
  // Only the address of marker matters: it is a non-null state that marks the first call as done.
  static int marker;
  if (*state == nullptr) {  // headers only: wait for the body
    *state = &marker;
    return MHD_YES;
  }
  // Each body chunk is consumed by setting the size to 0; the answer is queued only on the final
  // call, which has no upload data left.
  if (*upload_size != 0) {
    *upload_size = 0;
    return MHD_YES;
  }
  MHD_Response* response = MHD_create_response_from_buffer(
      sizeof kBody - 1, const_cast<char*>(kBody), MHD_RESPMEM_PERSISTENT);
  MHD_add_response_header(response, "Content-Type", "text/plain");
  const MHD_Result r = MHD_queue_response(connection, MHD_HTTP_OK, response);
  // Destroying here drops only this reference; the queued response stays with the connection.
  MHD_destroy_response(response);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PORT [THREADS]\n", argv[0]);
    return 2;
  }
  const auto port = static_cast<uint16_t>(std::atoi(argv[1]));
  unsigned threads =
      argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  // hardware_concurrency may report 0, and atoi gives 0 for text that is not a number; either way
  // one thread is used.
  if (threads == 0) threads = 1;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  // The signals are blocked before any thread starts, so every thread inherits the mask and only
  // sigwait in main receives SIGINT and SIGTERM.
  sigprocmask(SIG_BLOCK, &set, nullptr);

  const unsigned flags = qk::host::DaemonLoop::DaemonFlags();
  std::vector<MHD_Daemon*> daemons;
  int listen_fd = -1;
  for (unsigned i = 0; i < threads; ++i) {
    MHD_Daemon* daemon =
        i == 0 ? MHD_start_daemon(flags, port, nullptr, nullptr, &Answer, nullptr,
                                  MHD_OPTION_CONNECTION_LIMIT, 1000u / threads, MHD_OPTION_END)
               : MHD_start_daemon(flags, 0, nullptr, nullptr, &Answer, nullptr,
                                  MHD_OPTION_CONNECTION_LIMIT, 1000u / threads,
                                  MHD_OPTION_LISTEN_SOCKET, fcntl(listen_fd, F_DUPFD_CLOEXEC, 0),
                                  MHD_OPTION_END);
    if (daemon == nullptr) {
      std::fprintf(stderr, "cannot listen on port %u\n", port);
      return 1;
    }
    // The descriptor is read only from the first daemon, so index 0 must be started before the
    // others.
    if (i == 0) listen_fd = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_LISTEN_FD)->listen_fd;
    daemons.push_back(daemon);
  }
  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<qk::host::DaemonLoop>> loops;
  std::vector<std::thread> workers;
  for (MHD_Daemon* daemon : daemons) {
    loops.push_back(std::make_unique<qk::host::DaemonLoop>());
    qk::host::DaemonLoop* loop = loops.back().get();
    workers.emplace_back([&stop, daemon, loop] { loop->Run(daemon, stop); });
  }
  int sig = 0;
  sigwait(&set, &sig);
  stop = true;
  // Wake follows setting stop, so a loop blocked while waiting sees the flag.
  for (auto& loop : loops) loop->Wake();
  for (std::thread& worker : workers) worker.join();
  // Daemons are stopped only after every loop has joined, so no loop touches a stopped daemon.
  for (MHD_Daemon* daemon : daemons) MHD_stop_daemon(daemon);
  return 0;
}
