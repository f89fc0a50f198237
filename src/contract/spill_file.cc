#include "contract/spill_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace qk {
namespace {

std::string Directory() {
  const char* dir = getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

std::string Failed(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

SpillFile& SpillFile::operator=(SpillFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    size_ = other.size_;
    other.fd_ = -1;
    other.size_ = 0;
  }
  return *this;
}

SpillFile SpillFile::Create(std::string* error) {
  const std::string dir = Directory();
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return SpillFile(fd);
  // File systems without O_TMPFILE: a named file, unnamed at once.
  std::string path = dir + "/ecommerce_qk-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Failed("cannot make a temporary file in", dir);
    return SpillFile();
  }
  if (unlink(name.data()) != 0) {
    *error = Failed("cannot unlink", name.data());
    close(fd);
    return SpillFile();
  }
  return SpillFile(fd);
}

bool SpillFile::Append(std::string_view data, std::string* error) {
  uint64_t at = size_;
  while (!data.empty()) {
    const ssize_t n = pwrite(fd_, data.data(), data.size(), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      *error = std::string("cannot write a temporary file: ") + std::strerror(errno);
      // Whatever part was written lies past the text; give its room back.
      if (ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
        // The bytes past size() are never read; only their room is kept.
      }
      return false;
    }
    at += static_cast<uint64_t>(n);
    data.remove_prefix(static_cast<size_t>(n));
  }
  size_ = at;
  return true;
}

bool SpillFile::ReadAt(uint64_t offset, char* buf, size_t n, std::string* error) const {
  while (n > 0) {
    const ssize_t got = pread(fd_, buf, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      *error = std::string("cannot read a temporary file: ") +
               (got == 0 ? "it is shorter than was written" : std::strerror(errno));
      return false;
    }
    buf += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return true;
}

void SpillFile::Truncate(uint64_t size) {
  if (size >= size_) return;
  size_ = size;
  // Only the room is at stake: the bytes past size() are never read, and the
  // next Append writes over them.
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) {
  }
}

void SpillFile::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  size_ = 0;
}

}  // namespace qk
