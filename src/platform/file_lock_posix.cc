#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qk::platform {

FileLock::FileLock(const std::string& path)
    // O_NOFOLLOW: a symbolic link in the lock file's place fails (ELOOP)
    // instead of having its target created; O_NONBLOCK: a FIFO there does
    // not hold the open.
    : handle_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                     0600)) {
  std::string reason;
  struct stat st;
  if (handle_ < 0) {
    reason = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
  } else if (::fstat(static_cast<int>(handle_), &st) != 0) {
    reason = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = "it is not a regular file";
  } else if (::flock(static_cast<int>(handle_), LOCK_EX) != 0) {
    reason = std::strerror(errno);
  }
  if (reason.empty()) return;
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  throw std::runtime_error("cannot lock " + path + ": " + reason);
}

FileLock::~FileLock() { ::close(static_cast<int>(handle_)); }

}  // namespace qk::platform
