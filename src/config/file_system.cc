#include "config/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "base/path_watch.h"
#include "config/replace_file.h"

namespace qk::config {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::optional<FileStamp> Stamp(const std::string& path) const override {
    struct stat st;
    if (PathWatch::Shared().Stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    constexpr int64_t kNs = 1000000000;
    return FileStamp{true,
                     static_cast<uint64_t>(st.st_dev),
                     static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
  }

  std::string ReadFile(const std::string& path) const override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::string text;
    char buf[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        throw Exception("Cannot read file \"" + path + "\". " + std::strerror(err));
      }
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
  }

  void WriteFile(const std::string& path, const std::string& data) const override {
    ReplaceFile(path, data);
  }
};

}  // namespace

const FileSystem& FileSystem::Default() {
  static const PosixFileSystem fs;
  return fs;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  std::string path;
  path.reserve(dir.size() + 1 + name.size());
  path += dir;
  if (dir.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace qk::config
