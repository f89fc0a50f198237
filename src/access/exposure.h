// Safe by default: `serve` on a loopback address works as it always did; on
// any other address it starts only with TLS and callers configured, or when
// told --insecure, and then it says so in its log.
#pragma once

#include <string>

namespace qk::host {

// Whether every address that `host` resolves to is a loopback address (an
// empty host, every address, is not). Throws std::runtime_error when it
// cannot be resolved.
bool LoopbackOnly(const std::string& host);

struct Exposure {
  std::string host;      // as given
  bool loopback = true;  // LoopbackOnly(host)
  bool tls = false;
  bool callers = false;  // the start-up file names a callers file that can be read
  std::string ini_path;  // the start-up file, for the advice
  bool tls_possible = true;  // this build of serve can speak TLS (TlsAvailable())
};

// What to do instead of TLS where serve cannot speak it.
inline constexpr const char* kNoTlsAdvice =
    "this build has no TLS of its own: listen on 127.0.0.1 behind a web server that speaks "
    "TLS to the callers and passes their requests on, or let IIS run the executable as CGI "
    "over HTTPS (deploy/iis)";

// "" when `serve` may start like this; otherwise why not and how to mend it,
// several lines.
std::string RefusalToListen(const Exposure& e);
// What --insecure lets through, as a warning line ("" when nothing).
std::string InsecureWarning(const Exposure& e);

}  // namespace qk::host
