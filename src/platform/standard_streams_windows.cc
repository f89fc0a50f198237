/*
 * Windows side of the standard streams over the C runtime's descriptor functions. Their counts are
 * int-sized, so each transfer moves at most INT_MAX bytes per call.
 */
#include "platform/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>

namespace qk::platform {

void UseBinaryStandardStreams() {
  for (const int fd : {kStandardInput, kStandardOutput, kStandardError}) _setmode(fd, _O_BINARY);
}

long ReadSome(int fd, char* data, size_t size) {
  // A request above INT_MAX is cut to INT_MAX, so the caller gets a short read, as read permits.
  const unsigned chunk = static_cast<unsigned>(std::min<size_t>(size, INT_MAX));
  for (;;) {
    const int n = _read(fd, data, chunk);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // Larger data goes out in INT_MAX pieces through the loop.
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(data.size(), INT_MAX));
    const int n = _write(fd, data.data(), chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// 1 << 20 asks for a 1 MiB pipe buffer, and _O_BINARY puts both ends in binary mode.
bool OpenPipe(int fds[2]) { return _pipe(fds, 1 << 20, _O_BINARY) == 0; }

void CloseFd(int fd) { _close(fd); }

}  // namespace qk::platform
