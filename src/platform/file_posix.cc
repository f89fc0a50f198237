/*
 * POSIX side of the file helpers: stat into FileInfo with nanosecond times, whole-file reads,
 * exclusive creation, nameless temporary files, and thin wrappers over pread, pwrite, write,
 * ftruncate, close and sendfile. Failures come back as the errno of the failing call, never as
 * exceptions.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace qk::platform {

int StatFile(const std::string& path, FileInfo* info) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno;
  constexpr int64_t kNs = 1000000000;
  info->regular = S_ISREG(st.st_mode);
  info->device = static_cast<uint64_t>(st.st_dev);
  info->inode = static_cast<uint64_t>(st.st_ino);
  info->size = static_cast<int64_t>(st.st_size);
  // Seconds are scaled to nanoseconds and the sub-second part is added: 2 s and 500 ns give
  // 2000000500.
  info->mtime_ns = st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec;
  info->ctime_ns = st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec;
  return 0;
}

int ReadWholeFile(const std::string& path, std::string* text, bool* opened) {
  *opened = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // opened stays false here, which tells the caller that the open itself failed.
  if (fd < 0) return errno;
  *opened = true;
  text->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return err;
    }
    text->append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return 0;
}

int CreateNewFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

int CreateTemporaryFile(std::string* error) {
  const char* env = getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  const std::string dir = env && *env ? env : "/tmp";
  // O_TMPFILE opens an unnamed file inside the folder, so nothing needs unlinking.
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without O_TMPFILE: a named file, unnamed at once.
  const std::string path = dir + "/ecommerce_qk-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  // mkostemp replaces the six X characters with a unique suffix and creates the file exclusively,
  // adding O_CLOEXEC.
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot make a temporary file in " + dir + ": " + std::strerror(errno);
    return -1;
  }
  // Unlinking at once leaves only the descriptor. If the unlink fails, the descriptor is closed
  // and the named file stays on disk.
  if (unlink(name.data()) != 0) {
    *error = std::string("cannot unlink ") + name.data() + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
  return pread(fd, buf, n, static_cast<off_t>(offset));
}

int64_t WriteAt(int fd, const void* data, size_t n, uint64_t offset) {
  return pwrite(fd, data, n, static_cast<off_t>(offset));
}

int64_t Write(int fd, const void* data, size_t n) { return ::write(fd, data, n); }

bool Truncate(int fd, uint64_t size) { return ftruncate(fd, static_cast<off_t>(size)) == 0; }

void Close(int fd) { ::close(fd); }

int64_t SendFile(int out, int in, uint64_t* offset, size_t n) {
  off_t at = static_cast<off_t>(*offset);
  const ssize_t sent = sendfile(out, in, &at, n);
  *offset = static_cast<uint64_t>(at);
  return sent;
}

}  // namespace qk::platform
