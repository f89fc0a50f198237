/*
 * Gives PathWatch its interface without notifications: Enable fails, no path is watched, and Stat
 * and Identity ask platform::StatFile every time.
 */
#include "base/path_watch.h"

#include <cerrno>

namespace qk {
namespace {

thread_local PathWatch::CallToken* current_call = nullptr;

}  // namespace

struct PathWatch::State {};

PathWatch& PathWatch::Shared() {
  // Never deleted, so it remains usable during static destruction.
  static PathWatch* watch = new PathWatch;  // used until the process ends
  return *watch;
}

PathWatch::PathWatch() : state_(std::make_unique<State>()) {}
PathWatch::~PathWatch() = default;

bool PathWatch::Enable() { return false; }
bool PathWatch::enabled() const { return false; }

int PathWatch::Stat(const std::string& path, platform::FileInfo* info) {
  const int error = platform::StatFile(path, info);
  if (error == 0) return 0;
  // platform::StatFile returns an error code; turning it into -1 with errno set gives callers the
  // ::stat convention.
  errno = error;
  return -1;
}

std::optional<std::pair<uint64_t, uint64_t>> PathWatch::Identity(const std::string& path) {
  platform::FileInfo info;
  if (platform::StatFile(path, &info) != 0) return std::nullopt;
  return std::make_pair(info.device, info.inode);
}

PathWatch::CallToken* PathWatch::SetCurrentCall(CallToken* token) {
  // Returns the thread's previous token so the caller can put it back.
  CallToken* const previous = current_call;
  current_call = token;
  return previous;
}

bool PathWatch::Watched(const std::string&) { return false; }

}  // namespace qk
