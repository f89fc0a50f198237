#include "contract/spill_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file.h"

namespace qk {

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
  const int fd = platform::CreateTemporaryFile(error);
  return fd >= 0 ? SpillFile(fd) : SpillFile();
}

bool SpillFile::Append(std::string_view data, std::string* error) {
  uint64_t at = size_;
  while (!data.empty()) {
    const int64_t n = platform::WriteAt(fd_, data.data(), data.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      *error = std::string("cannot write a temporary file: ") + std::strerror(errno);
      // Whatever part was written lies past the text; give its room back.
      if (!platform::Truncate(fd_, size_)) {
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
    const int64_t got = platform::ReadAt(fd_, buf, n, offset);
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
  if (!platform::Truncate(fd_, size)) {
  }
}

void SpillFile::Close() {
  if (fd_ >= 0) platform::Close(fd_);
  fd_ = -1;
  size_ = 0;
}

}  // namespace qk
