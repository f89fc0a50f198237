// An exclusive lock held through a lock file, between processes: the second
// to ask waits until the first lets go (or ends).
#pragma once

#include <cstdint>
#include <string>

namespace qk::platform {

class FileLock {
 public:
  // Opens (creating it; on POSIX readable by its owner only) and locks `path`,
  // waiting for it. The lock file is never reached through a symbolic link
  // (on Windows any reparse point), so a link planted in its place cannot
  // make the process create or lock a file elsewhere; a path that is a link
  // or not a regular file is refused. Throws std::runtime_error naming the
  // file and the reason.
  explicit FileLock(const std::string& path);
  ~FileLock();  // unlocks
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  std::intptr_t handle_;
};

}  // namespace qk::platform
