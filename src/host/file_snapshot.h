// A file read and parsed once, and again only when it changes on disk, so
// that the hot path pays one stat(2) instead of reading and parsing: a change
// still takes effect on the next call. A change is told by the file's
// device, inode, size and modification and change times (nanoseconds), so a
// file replaced by rename is seen at once.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qk::host {

// What stat(2) tells about a file's version; all zero for a missing file.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileVersion& o) const;
};

// The version of the file at `path`; nullopt when there is none. Throws
// std::runtime_error naming the file when it cannot be looked at.
std::optional<FileVersion> StatFile(const std::string& path);

// The whole file; throws std::runtime_error naming the file and the reason.
std::string ReadWholeFile(const std::string& path);

// One parsed file, shared by the threads of the server. `T` is what the
// parser makes of the file's text (nullopt: the file does not exist); it is
// shared, never copied, so it may hold a lock.
template <class T>
class FileSnapshot {
 public:
  using Parser = std::function<std::shared_ptr<const T>(const std::optional<std::string>& text)>;

  explicit FileSnapshot(Parser parse) : parse_(std::move(parse)) {}

  // The parsed content of `path` as it is now. What the parser or the reading
  // throws is passed on, and nothing is kept, so a broken file fails every
  // call until it is mended.
  std::shared_ptr<const T> Get(const std::string& path) {
    const std::optional<FileVersion> version = StatFile(path);
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (current_ && path == path_ && version == version_) return current_;
    }
    // Parsed outside the lock: two threads may both parse a fresh version,
    // which costs a little and is harmless.
    std::shared_ptr<const T> parsed =
        parse_(version ? std::optional<std::string>(ReadWholeFile(path)) : std::nullopt);
    std::lock_guard<std::mutex> lock(mu_);
    path_ = path;
    version_ = version;
    current_ = parsed;
    return parsed;
  }

 private:
  const Parser parse_;
  std::mutex mu_;
  std::string path_;
  std::optional<FileVersion> version_;
  std::shared_ptr<const T> current_;
};

}  // namespace qk::host
