// The executable as a FastCGI application, started as a process manager
// starts it (spawn-fcgi: a listening Unix socket as standard input), and a
// small FastCGI client that sends it one request per connection, as the web
// server in front does.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "support/process.h"
#include "support/service.h"

namespace qk::testing {

// The FastCGI records of one request and what came back on them.
struct FastCgiExchange {
  std::string out;  // the answer: CGI head and body
  std::string err;  // the request's error stream (the log line)
  bool ended = false;  // an end-of-request record came
};

struct FastCgiOptions {
  // > 0: the connection is closed once that many answer bytes came, as a
  // web server does when its client went away.
  size_t hang_up_after = 0;
  // Called when all of the request but its body's last byte is sent: the
  // application, once it took the request, waits for that byte in the
  // middle of the call.
  std::function<void()> before_body_end;
};

// Sends one request (`params`: the CGI variables; `body`: its input) on the
// Unix socket `socket_path`.
FastCgiExchange FastCgiRequest(const std::string& socket_path, const Environment& params,
                               const std::string& body, const FastCgiOptions& options = {});

// An exchange read as the answer of a CGI run (status, headers, body; the
// error stream as its log).
CgiAnswer AsCgiAnswer(const FastCgiExchange& exchange);

class FastCgiProcess {
 public:
  // `exe` started by spawn-fcgi without forking, on a socket in a folder of
  // its own, with the inherited environment less the CGI variables.
  explicit FastCgiProcess(const std::string& exe);
  ~FastCgiProcess();
  FastCgiProcess(const FastCgiProcess&) = delete;
  FastCgiProcess& operator=(const FastCgiProcess&) = delete;

  const std::string& socket_path() const { return socket_; }
  pid_t pid() const { return process_->pid(); }
  // The process's own standard error (not the requests' error streams).
  std::string err() const { return process_->err(); }
  // The CGI variables RunCgi would set for `call`, sent as one request.
  CgiAnswer Call(const CgiCall& call) const;
  // Sends `signal` and waits for the exit (see BackgroundProcess::Stop).
  int Stop(int signal, std::chrono::milliseconds timeout);

 private:
  std::string folder_;
  std::string socket_;
  std::unique_ptr<BackgroundProcess> process_;
};

// True when the end-to-end suites run their HTTP calls through FastCGI
// (QK_TEST_FACE=fastcgi): StartHttpService then answers through one
// FastCgiProcess of the executable, in front of which the test's HTTP
// gateway (cgi_gateway.h) speaks FastCGI as a web server does.
bool OnFastCgi();

// That service.
std::unique_ptr<HttpService> StartFastCgiService(const std::string& exe);

}  // namespace qk::testing
