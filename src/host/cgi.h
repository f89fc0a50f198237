// CGI mode: one request from the CGI environment and standard input, the
// answer ("Status:", headers, blank line, body) on standard output. FastCGI
// mode answers each of its requests the same way, on the request's streams.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "contract/http_types.h"
#include "host/route_info.h"
#include "host/router.h"

namespace qk::host {

// Looks a variable up in the CGI environment; nullptr when absent.
using EnvLookup = std::function<const char*(const char*)>;

// True when the process was started by a web server as a CGI program.
bool IsCgiEnvironment(const EnvLookup& env);

// The request the environment describes, without its body.
HttpRequest CgiRequest(const EnvLookup& env);

// Where one request's body comes from and where its answer and its log line
// go: the process's standard streams in CGI mode, a FastCGI request's
// streams in FastCGI mode.
class CgiStreams {
 public:
  virtual ~CgiStreams() = default;
  // Reads at most `size` bytes of the body: the count read, 0 at its end, -1
  // on an error.
  virtual long Read(char* data, size_t size) = 0;
  // Writes part of the answer; false when it could not be written.
  virtual bool Write(std::string_view data) = 0;
  virtual bool Write(const ChunkedText& text) = 0;
  // The request's log line (host/request_log.h).
  virtual void Log(const RouteInfo& info, int status,
                   std::chrono::steady_clock::duration elapsed) = 0;
};

// Answers one request: reads CONTENT_LENGTH bytes of body, writes the answer
// ("Status:", headers, blank line, body) and one log line. Returns non-zero
// only when the answer could not be written.
int RunCgi(const Router& router, const EnvLookup& env, CgiStreams& streams);

// The same on the file descriptors `in_fd` and `out_fd`, the log line on
// standard error: the process exit code of CGI mode.
int RunCgi(const Router& router, const EnvLookup& env, int in_fd, int out_fd);

}  // namespace qk::host
