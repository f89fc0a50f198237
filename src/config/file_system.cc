/*
 * Backs the file system interface with the operating system through one process-wide object.
 * Existence checks stat the path directly, stamps take device, inode, size and both times from the
 * shared path watch's stat, reads load the whole file, and writes go through ReplaceFile. JoinPath
 * builds the paths the rest of the config code passes in.
 */
#include "config/file_system.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/path_watch.h"
#include "config/replace_file.h"
#include "platform/file.h"
#include "platform/process.h"

namespace qk::config {
namespace {

class OsFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& path) const override {
    platform::FileInfo info;
    return platform::StatFile(path, &info) == 0 && info.regular;
  }

  std::optional<FileStamp> Stamp(const std::string& path) const override {
    platform::FileInfo info;
    // Anything but a regular file, a folder included, has no stamp, so readers treat it as
    // missing.
    if (PathWatch::Shared().Stat(path, &info) != 0 || !info.regular) return std::nullopt;
    return FileStamp{true, info.device, info.inode, info.size, info.mtime_ns, info.ctime_ns};
  }

  std::string ReadFile(const std::string& path) const override {
    std::string text;
    bool opened = false;
    if (const int error = platform::ReadWholeFile(path, &text, &opened); error != 0) {
      throw Exception(std::string(opened ? "Cannot read" : "Cannot open") + " file \"" + path +
                      "\". " + std::strerror(error));
    }
    return text;
  }

  void WriteFile(const std::string& path, const std::string& data) const override {
    ReplaceFile(path, data);
  }
};

}  // namespace

const FileSystem& FileSystem::Default() {
  static const OsFileSystem fs;
  return fs;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  // No '/' is added after a separator that is already there: "/opt/qk/" and "/opt/qk" both give
  // "/opt/qk/a.ini".
  if (std::string_view(platform::PathSeparators()).find(dir.back()) == std::string_view::npos)
    path += '/';
  path += name;
  return path;
}

}  // namespace qk::config
