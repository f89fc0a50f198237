// The files one call reads, seen once per call: however many parts of a call
// read the same file (the access check and the start-up parameters both read
// the start-up file), the file is stat'ed once, read only when it changed
// (through the process's file cache), and every part sees the same version.
// A change still takes effect on the next call.
//
// A server opens a CallFiles for each request and makes it the current one of
// the thread while it works on that request (CallFilesScope); outside a
// scope every read stats the file itself. The scope also makes the request
// the current call of the path watch (base/path_watch.h): the request reads
// the watch's events once, however many files it looks at.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/path_watch.h"
#include "config/file_system.h"

namespace qk::config {

// One version of a file: its stamp and text, or neither when the file does
// not exist.
struct FileVersion {
  std::optional<FileStamp> stamp;
  std::shared_ptr<const std::string> text;
};

class CallFiles {
 public:
  CallFiles() = default;
  CallFiles(const CallFiles&) = delete;
  CallFiles& operator=(const CallFiles&) = delete;

  // The version of `path` this call sees. Read errors propagate and are not
  // kept (the next reader meets them again).
  FileVersion Read(const FileSystem& fs, const std::string& path);

  // Forgets what was seen, for another call; the room of the paths is kept.
  void Clear();

 private:
  struct Seen {
    const FileSystem* fs = nullptr;
    std::string path;
    FileVersion version;
  };
  friend class CallFilesScope;
  // The files this call has seen are the first `count_`; the others keep
  // their room for a later call.
  std::vector<Seen> seen_;
  size_t count_ = 0;
  PathWatch::CallToken watch_;  // the call's look at the watched files
};

// Makes `files` the current call's files of this thread until destroyed.
// Scopes nest (the outer one is current again afterwards).
class CallFilesScope {
 public:
  explicit CallFilesScope(CallFiles& files);
  ~CallFilesScope();
  CallFilesScope(const CallFilesScope&) = delete;
  CallFilesScope& operator=(const CallFilesScope&) = delete;

 private:
  CallFiles* const outer_;
  PathWatch::CallToken* const outer_watch_;
};

// The version of `path` for the call this thread works on; outside a call, a
// fresh stat (and a read when the file changed).
FileVersion ReadForCall(const FileSystem& fs, const std::string& path);

}  // namespace qk::config
