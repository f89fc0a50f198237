// The service over HTTP without its standalone server: a small HTTP server
// in the test process that answers each request by running the executable
// once as a CGI program, as the web server in front of a CGI installation
// does. The script sits at the root, so its addresses are those `serve`
// would have ("http://127.0.0.1:PORT/soap/…").
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "support/service.h"

namespace qk::testing {

class CgiGateway : public HttpService {
 public:
  // How one request is answered: `exe` run as a CGI program (RunCgi), or
  // any other way that answers as a CGI program does.
  using Runner = std::function<CgiAnswer(const CgiCall&)>;
  explicit CgiGateway(std::string exe);
  explicit CgiGateway(Runner run);
  ~CgiGateway() override;
  CgiGateway(const CgiGateway&) = delete;
  CgiGateway& operator=(const CgiGateway&) = delete;

  uint16_t port() const override { return port_; }

 private:
  // One request of a connection, answered; the connection is then closed.
  void Answer(int fd) const;

  const Runner run_;
  int listen_fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accepter_;
};

}  // namespace qk::testing
