// CGI mode: one request from the CGI environment and standard input, the
// answer ("Status:", headers, blank line, body) on standard output.
#pragma once

#include <functional>
#include <string>

#include "contract/http_types.h"
#include "host/router.h"

namespace qk::host {

// Looks a variable up in the CGI environment; nullptr when absent.
using EnvLookup = std::function<const char*(const char*)>;

// True when the process was started by a web server as a CGI program.
bool IsCgiEnvironment(const EnvLookup& env);

// The request the environment describes, without its body.
HttpRequest CgiRequest(const EnvLookup& env);

// Answers the one request: reads CONTENT_LENGTH bytes from `in_fd`, writes
// the answer on `out_fd` and one log line on standard error. Returns the
// process exit code (non-zero only when the answer could not be written).
int RunCgi(const Router& router, const EnvLookup& env, int in_fd, int out_fd);

}  // namespace qk::host
