// serve's guard against slow clients: a connection gets a fixed time to
// deliver a whole request (headers and body), however it trickles in, and
// then again for the next request after each answer. A connection still
// short of its request when the time is up is shut down.
//
// libmicrohttpd's own timeout counts idle time only, so a client sending a
// byte a second would otherwise hold its connection for as long as it likes.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "platform/net.h"

namespace qk::host {

class RequestDeadline {
 public:
  explicit RequestDeadline(std::chrono::milliseconds limit);
  ~RequestDeadline();  // stops the watch; call after the server has stopped
  RequestDeadline(const RequestDeadline&) = delete;
  RequestDeadline& operator=(const RequestDeadline&) = delete;

  // An entry lives from its connection's opening to its closing, both told
  // by the connection's own thread; that thread sets the clock without the
  // list's lock (the watch reads it under the lock), so the server's threads
  // meet at the lock only when connections open and close.
  struct Watched {
    Watched(platform::SocketHandle socket, std::chrono::steady_clock::time_point deadline)
        : socket(socket), deadline(deadline.time_since_epoch().count()) {}
    const platform::SocketHandle socket;
    std::atomic<std::chrono::steady_clock::rep> deadline;
    std::atomic<bool> waiting{true};  // for a request (the clock runs)
  };
  // A connection's place in the watch, from Opened to Closed.
  using Entry = std::list<Watched>::iterator;

  // A connection has opened on `socket`: its clock starts.
  Entry Opened(platform::SocketHandle socket);
  // The connection has closed (told before its socket is closed).
  void Closed(Entry entry);
  // The whole request has arrived: its clock stops while it is answered.
  static void RequestComplete(Entry entry);
  // The answer is done: the clock starts for the next request.
  void AnswerDone(Entry entry) const;

 private:
  void Watch();

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::list<Watched> watched_;
  std::thread thread_;
};

}  // namespace qk::host
