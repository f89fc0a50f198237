#include "config/file_system.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "config/replace_file.h"

namespace qk::config {
namespace {

class PosixFileSystem final : public FileSystem {
 public:
  bool FileExists(const std::string& path) const override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }

  std::string ReadFile(const std::string& path) const override {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) throw Exception("Cannot read file \"" + path + "\". " + std::strerror(errno));
    return out.str();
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
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace qk::config
