/*
 * POSIX descriptors already carry bytes unchanged, so the binary switch does nothing, and reads
 * and writes wrap read and write, retrying on EINTR.
 */
#include "platform/standard_streams.h"

#include <errno.h>
#include <unistd.h>

namespace qk::platform {

void UseBinaryStandardStreams() {}

long ReadSome(int fd, char* data, size_t size) {
  for (;;) {
    const ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data, as on a full pipe; the loop then sends the rest.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool OpenPipe(int fds[2]) { return pipe(fds) == 0; }

void CloseFd(int fd) { close(fd); }

}  // namespace qk::platform
