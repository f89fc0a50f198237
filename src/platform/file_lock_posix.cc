#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qk::platform {

FileLock::FileLock(const std::string& path)
    : handle_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
  if (handle_ < 0 || ::flock(static_cast<int>(handle_), LOCK_EX) != 0) {
    const int reason = errno;
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    throw std::runtime_error("cannot lock " + path + ": " + std::strerror(reason));
  }
}

FileLock::~FileLock() { ::close(static_cast<int>(handle_)); }

}  // namespace qk::platform
