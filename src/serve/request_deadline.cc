#include "serve/request_deadline.h"

#include <algorithm>

namespace qk::host {

RequestDeadline::RequestDeadline(std::chrono::milliseconds limit)
    : limit_(limit), thread_([this] { Watch(); }) {}

RequestDeadline::~RequestDeadline() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

RequestDeadline::Entry RequestDeadline::Opened(platform::SocketHandle socket) {
  std::lock_guard lock(mutex_);
  watched_.emplace_front(socket, std::chrono::steady_clock::now() + limit_);
  return watched_.begin();
}

void RequestDeadline::Closed(Entry entry) {
  // libmicrohttpd closes the socket after this notification: once the entry
  // is gone under the lock, the watch can no longer touch the descriptor.
  std::lock_guard lock(mutex_);
  watched_.erase(entry);
}

void RequestDeadline::RequestComplete(Entry entry) { entry->waiting = false; }

void RequestDeadline::AnswerDone(Entry entry) const {
  // The new deadline is in place before the clock runs again.
  entry->deadline = (std::chrono::steady_clock::now() + limit_).time_since_epoch().count();
  entry->waiting = true;
}

void RequestDeadline::Watch() {
  // Checked a few times per limit: a connection lives at most a quarter of
  // the limit past its deadline.
  const auto period = std::max(limit_ / 4, std::chrono::milliseconds(10));
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, period, [this] { return stop_; })) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (Watched& w : watched_) {
      if (!w.waiting || now < w.deadline) continue;
      // The descriptor stays libmicrohttpd's: shutting it down makes its
      // loop see the end of the connection and close it as usual.
      platform::ShutdownSocket(w.socket);
      w.waiting = false;
    }
  }
}

}  // namespace qk::host
