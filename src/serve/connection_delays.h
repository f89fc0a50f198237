// Connections held back for a while without holding a thread: each is
// suspended in libmicrohttpd and resumed by one timer thread when its time
// comes, so the server's threads go on serving everyone else. The daemon
// must allow suspending (MHD_ALLOW_SUSPEND_RESUME).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

struct MHD_Connection;

namespace qk::host {

class ConnectionDelays {
 public:
  using Clock = std::chrono::steady_clock;

  // `resumed` is called after connections were resumed (from the timer's
  // thread, or Stop's caller).
  explicit ConnectionDelays(std::function<void()> resumed);
  ~ConnectionDelays();  // resumes what is held and joins the thread
  ConnectionDelays(const ConnectionDelays&) = delete;
  ConnectionDelays& operator=(const ConnectionDelays&) = delete;

  // Called from the connection's request handler: suspends it and resumes it
  // after `delay`, when libmicrohttpd calls the handler again. False (and
  // nothing suspended) once stopping.
  bool Hold(MHD_Connection* connection, Clock::duration delay);
  // Resumes every held connection now and holds no more: call before the
  // daemon stops, which must not find a suspended connection.
  void Stop();

 private:
  void Run();

  const std::function<void()> resumed_;
  std::mutex mu_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, MHD_Connection*> held_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qk::host
