// A file read and parsed once, and again only when it changes on disk, so
// that the hot path pays one stat(2) instead of reading and parsing: a change
// still takes effect on the next call. Versions are told apart as the
// process's file cache tells them (config/file_cache.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "config/call_files.h"
#include "config/file_system.h"

namespace qk::host {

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
    // The text as the call sees it (config/call_files.h): one stat per call
    // and file, shared with the start-up parameters, and one read per
    // version of a file through the process's file cache.
    const std::shared_ptr<const std::string> text =
        config::ReadForCall(config::FileSystem::Default(), path).text;
    // The same version of the file as this thread's last call, and nothing
    // parsed since: what it was given then (a version's text belongs to one
    // path), without the lock.
    ThreadSeen& seen = seen_by_thread;
    if (text && seen.snapshot == id_ && seen.text == text &&
        seen.version == version_.load(std::memory_order_acquire))
      return seen.parsed;
    std::shared_ptr<const T> result;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // A text read anew (the cache re-reads a file changed within the last
      // second) that says the same keeps what was parsed from it.
      if (current_ && path == path_ && (text == text_ || (text && text_ && *text == *text_))) {
        text_ = text;
        result = current_;
        seen = {id_, version_.load(std::memory_order_relaxed), text, result};
      }
    }
    if (result) return result;
    // Parsed outside the lock: two threads may both parse a fresh version,
    // which costs a little and is harmless.
    std::shared_ptr<const T> parsed =
        parse_(text ? std::optional<std::string>(*text) : std::nullopt);
    std::lock_guard<std::mutex> lock(mu_);
    path_ = path;
    text_ = text;
    current_ = parsed;
    version_.fetch_add(1, std::memory_order_release);
    return parsed;
  }

 private:
  // What this thread was last given, by which snapshot (ids are never
  // reused, unlike addresses) at which of its versions.
  struct ThreadSeen {
    uint64_t snapshot = 0;
    uint64_t version = 0;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const T> parsed;
  };
  static inline thread_local ThreadSeen seen_by_thread;
  static inline std::atomic<uint64_t> last_id_{0};

  const Parser parse_;
  const uint64_t id_ = ++last_id_;
  std::atomic<uint64_t> version_{0};
  std::mutex mu_;
  std::string path_;
  std::shared_ptr<const std::string> text_;  // the version current_ was parsed from
  std::shared_ptr<const T> current_;
};

}  // namespace qk::host
