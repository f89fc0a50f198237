// The start-up file's text kept between calls of one process, read again only
// when the file changed: one stat per call instead of a read.
//
// A version is told by the file's stamp (inode, size, modification and
// change times to the nanosecond). File systems keep those times to a clock
// tick only, so an edit in the same tick as the version read, of the same
// size, would keep the stamp: a text is reused only once its file's times lie
// clearly before the moment it was read.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "config/file_system.h"

namespace qk::config {

class FileCache {
 public:
  // How long after its last change a file's stamp is trusted to tell its
  // versions apart.
  static constexpr int64_t kSettleNs = 1000000000;

  explicit FileCache(int64_t settle_ns = kSettleNs);

  // The text of `path`, whose stamp was just taken: the kept text when the
  // stamp matches a settled version, else read through `fs` (and kept when
  // the stamp is known). Read errors propagate and keep nothing.
  std::shared_ptr<const std::string> Read(const FileSystem& fs, const std::string& path,
                                          const FileStamp& stamp);

  // The process's cache of the start-up file.
  static FileCache& Shared();

 private:
  struct Entry {
    FileStamp stamp;
    bool settled = false;
    std::shared_ptr<const std::string> text;
  };
  const int64_t settle_ns_;
  const uint64_t id_;  // unique in the process, unlike the object's address
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace qk::config
