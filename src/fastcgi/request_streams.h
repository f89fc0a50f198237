// One FastCGI request's streams as the request path reads and writes them:
// the body from its input stream, the answer to its output stream, the log
// line to its error stream (the manager's error log).
#pragma once

#include <fcgiapp.h>

#include "host/cgi.h"

namespace qk::fastcgi {

class RequestStreams : public host::CgiStreams {
 public:
  // `request` is accepted and outlives this object.
  explicit RequestStreams(FCGX_Request& request) : request_(request) {}

  long Read(char* data, size_t size) override;
  bool Write(std::string_view data) override;
  bool Write(const ChunkedText& text) override;
  void Log(const host::RouteInfo& info, int status,
           std::chrono::steady_clock::duration elapsed) override;

 private:
  FCGX_Request& request_;
};

}  // namespace qk::fastcgi
