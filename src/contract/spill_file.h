// An unnamed temporary file that holds the far end of a long text, so that
// the text does not have to be kept in memory. It has no name from the start
// (or loses it at once), so nothing is left on disk when it is closed, however
// the process ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qk {

class SpillFile {
 public:
  SpillFile() = default;
  SpillFile(SpillFile&& other) noexcept : fd_(other.fd_), size_(other.size_) {
    other.fd_ = -1;
    other.size_ = 0;
  }
  SpillFile& operator=(SpillFile&& other) noexcept;
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  ~SpillFile() { Close(); }

  // A new empty file in $TMPDIR, else the system's temporary folder, with no
  // name left behind (platform::CreateTemporaryFile). Invalid when
  // none can be made; `error` then says why.
  static SpillFile Create(std::string* error);

  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // The file's text is its first size() bytes.
  uint64_t size() const { return size_; }

  // Writes `data` after the text. On failure (a full disk, a size limit) the
  // text is what it was before and `error` says why.
  bool Append(std::string_view data, std::string* error);
  // Reads exactly `n` bytes of the text from `offset`.
  bool ReadAt(uint64_t offset, char* buf, size_t n, std::string* error) const;
  // Drops the text after its first `size` bytes.
  void Truncate(uint64_t size);
  void Close();

 private:
  explicit SpillFile(int fd) : fd_(fd) {}

  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace qk
