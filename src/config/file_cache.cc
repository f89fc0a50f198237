#include "config/file_cache.h"

#include <time.h>

#include <algorithm>
#include <atomic>

namespace qk::config {
namespace {

// The settled versions this thread was last given, one per file (a call
// reads a file or two): a version that is settled stays the one of its
// stamp, so the thread needs neither the lock nor the table for it again.
struct Given {
  uint64_t cache = 0;  // FileCache::id_
  std::string path;
  FileStamp stamp;
  std::shared_ptr<const std::string> text;
};
constexpr size_t kGivenPerThread = 4;
thread_local Given given[kGivenPerThread];
thread_local size_t next_given = 0;

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::atomic<uint64_t> last_id{0};

}  // namespace

FileCache::FileCache(int64_t settle_ns) : settle_ns_(settle_ns), id_(++last_id) {}

std::shared_ptr<const std::string> FileCache::Read(const FileSystem& fs, const std::string& path,
                                                   const FileStamp& stamp) {
  if (stamp.known) {
    for (const Given& g : given)
      if (g.cache == id_ && g.stamp.Same(stamp) && g.path == path) return g.text;
    std::shared_ptr<const std::string> text;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      const auto it = entries_.find(path);
      if (it != entries_.end() && it->second.settled && it->second.stamp.Same(stamp))
        text = it->second.text;
    }
    if (text) {
      Given& g = given[next_given++ % kGivenPerThread];
      g.cache = id_;
      g.path = path;
      g.stamp = stamp;
      g.text = text;
      return text;
    }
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
