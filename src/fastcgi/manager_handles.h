// The standard handles a FastCGI process manager leaves the process. On
// Windows the FastCGI library recognises a process started by one (IIS) by
// its standard output and error being INVALID_HANDLE_VALUE beside a
// standard input; a manager may leave them null instead (no handle at all,
// as Wine passes them on): those are made INVALID_HANDLE_VALUE, so that the
// library recognises the pipe either way. Nothing to do on POSIX, where
// the library asks the socket itself.
#pragma once

namespace qk::fastcgi {

// Call before the FastCGI library is first used.
void PrepareManagerHandles();

}  // namespace qk::fastcgi
