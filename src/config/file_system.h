// The file system as the start-up file and the spool dump see it: a narrow
// interface so that the folders involved can be chosen by the caller (tests
// point it at a temporary folder).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "status/exceptions.h"

namespace qk::config {

// A file that cannot be created or written.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
  const char* class_name() const noexcept override { return "EInOutError"; }
};

// What tells one version of a file from another: its inode, size and
// modification time to the nanosecond. A stamp that is not `known` matches
// nothing (its file is read every time).
struct FileStamp {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;

  bool Same(const FileStamp& o) const {
    return known && o.known && device == o.device && inode == o.inode && size == o.size &&
           mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns;
  }
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The stamp of an existing regular file, nullopt otherwise. By default an
  // unknown stamp for every file FileExists accepts.
  virtual std::optional<FileStamp> Stamp(const std::string& path) const {
    if (!FileExists(path)) return std::nullopt;
    return FileStamp{};
  }

  // True only for an existing regular file (a folder is not a file).
  virtual bool FileExists(const std::string& path) const = 0;
  // The whole content. Throws Exception naming the file and the reason.
  virtual std::string ReadFile(const std::string& path) const = 0;
  // Replaces the file whole (see ReplaceFile): a failed write leaves the old
  // one as it was. Throws EInOutError naming the file and the reason (for
  // example a folder that does not exist).
  virtual void WriteFile(const std::string& path, const std::string& data) const = 0;

  // The operating system's file system.
  static const FileSystem& Default();
};

// `dir` + "/" + `name`, without doubling a separator that is already there.
std::string JoinPath(const std::string& dir, const std::string& name);

}  // namespace qk::config
