/*
 * Memoizes file reads per call. While a CallFilesScope is active on the thread, ReadForCall
 * returns the version first seen for each file system and path, so a call sees one text per file.
 * Without a scope, each read goes to the stamp and the shared cache.
 */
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
  for (size_t i = 0; i < count_; ++i)
    if (seen_[i].fs == &fs && seen_[i].path == path) return seen_[i].version;
  FileVersion v = ReadNow(fs, path);
  // Clear keeps the slots and resets only count_, so slots are reused and seen_ grows only when
  // every slot is in use.
  if (count_ == seen_.size()) seen_.emplace_back();
  Seen& s = seen_[count_];
  s.fs = &fs;
  s.path = path;
  s.version = v;
  ++count_;
  return v;
}

void CallFiles::Clear() {
  for (size_t i = 0; i < count_; ++i) seen_[i].version = {};
  count_ = 0;
  watch_ = {};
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
