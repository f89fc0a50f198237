#include "config/file_cache.h"

#include <time.h>

#include <algorithm>

namespace qk::config {
namespace {

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

std::shared_ptr<const std::string> FileCache::Read(const FileSystem& fs, const std::string& path,
                                                   const FileStamp& stamp) {
  if (stamp.known) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto it = entries_.find(path);
    if (it != entries_.end() && it->second.settled && it->second.stamp.Same(stamp))
      return it->second.text;
  }
  // Taken before reading: a change made while reading is later than it.
  const int64_t before = NowNs();
  auto text = std::make_shared<const std::string>(fs.ReadFile(path));
  if (stamp.known) {
    const bool settled = std::max(stamp.mtime_ns, stamp.ctime_ns) + settle_ns_ < before;
    const std::lock_guard<std::mutex> lock(mutex_);
    entries_[path] = Entry{stamp, settled, text};
  }
  return text;
}

FileCache& FileCache::Shared() {
  static FileCache cache;
  return cache;
}

}  // namespace qk::config
