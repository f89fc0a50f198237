#include "config/call_files.h"

#include "config/file_cache.h"

namespace qk::config {
namespace {

thread_local CallFiles* current = nullptr;

FileVersion ReadNow(const FileSystem& fs, const std::string& path) {
  FileVersion v;
  v.stamp = fs.Stamp(path);
  if (v.stamp) v.text = FileCache::Shared().Read(fs, path, *v.stamp);
  return v;
}

}  // namespace

FileVersion CallFiles::Read(const FileSystem& fs, const std::string& path) {
  if (first_ && first_->fs == &fs && first_->path == path) return first_->version;
  for (const Seen& s : more_)
    if (s.fs == &fs && s.path == path) return s.version;
  FileVersion v = ReadNow(fs, path);
  if (!first_) {
    first_.emplace(Seen{&fs, path, v});
  } else {
    more_.push_back({&fs, path, v});
  }
  return v;
}

CallFilesScope::CallFilesScope(CallFiles& files)
    : outer_(current), outer_watch_(PathWatch::SetCurrentCall(&files.watch_)) {
  current = &files;
}

CallFilesScope::~CallFilesScope() {
  current = outer_;
  PathWatch::SetCurrentCall(outer_watch_);
}

FileVersion ReadForCall(const FileSystem& fs, const std::string& path) {
  return current ? current->Read(fs, path) : ReadNow(fs, path);
}

}  // namespace qk::config
