// stat(2) of the files a server looks at on every call (the start-up file,
// the embedded ERP's database file), answered from the kernel's change
// notifications (inotify) instead of a path lookup per call.
//
// On Windows the watch never turns on: every question asks the file system
// (platform::StatFile), which is always right and costs one open per call.
//
// A path is watched along the whole way the kernel resolves it: every folder
// passed through is watched for the name looked up in it (created, deleted,
// renamed, its folder's own attributes), every symbolic link met is followed
// and its own folder watched the same way, and for a file's content the file
// itself is watched (written, truncated, touched, chmod'ed, through any of its
// names). Events are read synchronously before each answer, so a change made
// before a call began is seen by that call, as a stat would see it; the stat
// is repeated only after an event that concerns the path.
//
// A path is answered by a plain stat on every question when it cannot be
// watched: relative paths, folders on file systems whose changes may come
// from elsewhere (network and FUSE file systems: only ext2/3/4, XFS, Btrfs,
// tmpfs, ramfs, overlayfs, F2FS and ZFS are trusted), more than 40 symbolic
// links, or no inotify instance or watch left. Not seen: a file system
// mounted over a folder of the path after the path was first looked at, and
// writes through a shared memory mapping.
//
// Off until Enable: processes that answer one call (the CGI) stat as before.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/file.h"

namespace qk {

class PathWatch {
 public:
  // The process's watch.
  static PathWatch& Shared();

  PathWatch();
  ~PathWatch();
  PathWatch(const PathWatch&) = delete;
  PathWatch& operator=(const PathWatch&) = delete;

  // Starts answering from notifications. False when the kernel refuses an
  // inotify instance (the watch stays off: every question is a stat).
  bool Enable();
  bool enabled() const;

  // stat(`path`): 0 and `info`, or -1 with errno set, exactly as stat would
  // answer now.
  int Stat(const std::string& path, platform::FileInfo* info);

  // Device and inode of the file `path` names now, nullopt when there is
  // none. Cheaper to keep than Stat: the file's own writes are not followed.
  std::optional<std::pair<uint64_t, uint64_t>> Identity(const std::string& path);

  // Whether `path` is answered from notifications (for tests and logs).
  bool Watched(const std::string& path);

  // One call's questions. While a call's token is its thread's current one,
  // the events are read at the call's first question only; its later
  // questions answer as of that moment, which is still after the call began.
  struct CallToken {
    bool events_read = false;
  };
  // Makes `token` (or none) the thread's current call; returns the previous.
  static CallToken* SetCurrentCall(CallToken* token);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qk
