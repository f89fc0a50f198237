// FastCGI mode: started by a FastCGI process manager (Apache's mod_fcgid,
// spawn-fcgi, IIS's FastCGI module), the process answers one request after
// another on the listening socket (on Windows, the named pipe) that the
// manager hands over as standard input, until the manager asks it to stop.
//
// Each request takes the same path as in CGI mode (host/cgi.h), so the
// answer is byte for byte what the CGI program would write; the log line
// goes to the request's error stream, which the manager writes to its error
// log. Between requests the process keeps what serve keeps: database
// sessions (db/session_pool.h) and the watch on the files looked at on every
// call.
#pragma once

#include <optional>

namespace qk::fastcgi {

// When the process was started by a FastCGI process manager, serves until
// the manager asks it to stop and returns the exit code; nullopt otherwise,
// with the process's signal handling as it was (a CGI program's included).
// A manager starts the program without arguments: call only when there are
// none.
std::optional<int> RunIfStartedByManager();

}  // namespace qk::fastcgi
