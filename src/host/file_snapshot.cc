/*
 * Provides the version check and the whole-file read behind FileSnapshot. StatFile turns a missing
 * file, or a path through a non-directory, into nullopt and throws for any other stat failure.
 * Equality compares every field, including nanosecond times, so a rename or a same-second rewrite
 * counts as a change.
 */
#include "host/file_snapshot.h"

#include <errno.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qk::host {

bool FileVersion::operator==(const FileVersion& o) const {
  return device == o.device && inode == o.inode && size == o.size &&
         modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
         changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

std::optional<FileVersion> StatFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw std::runtime_error("cannot look at " + path + ": " + std::strerror(errno));
  }
  FileVersion v;
  v.device = st.st_dev;
  v.inode = st.st_ino;
  v.size = st.st_size;
  v.modified = st.st_mtim;
  v.changed = st.st_ctim;
  return v;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  // bad() reports a read error during the copy; an empty file still returns "".
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return text.str();
}

}  // namespace qk::host
