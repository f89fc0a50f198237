/*
 * Suspends connections and resumes each one from a single timer thread once its due time passes.
 * Held connections sit in a multimap keyed by due time, so the first entry is always the next one
 * due. Hold, Stop and the thread share that map and the stopping flag under one mutex, and the
 * condition variable wakes the thread on a new entry or on Stop.
 */
#include "serve/connection_delays.h"

#include <microhttpd.h>

namespace qk::host {

ConnectionDelays::ConnectionDelays(std::function<void()> resumed)
    : resumed_(std::move(resumed)), thread_([this] { Run(); }) {}

ConnectionDelays::~ConnectionDelays() {
  Stop();
  // Stop has set stopping_ and notified, so Run's loop ends and the join returns.
  thread_.join();
}

bool ConnectionDelays::Hold(MHD_Connection* connection, Clock::duration delay) {
  std::lock_guard<std::mutex> lock(mu_);
  if (stopping_) return false;
  MHD_suspend_connection(connection);
  held_.emplace(Clock::now() + delay, connection);
  wake_.notify_one();
  return true;
}

void ConnectionDelays::Stop() {
  std::lock_guard<std::mutex> lock(mu_);
  stopping_ = true;
  for (const auto& [when, connection] : held_) MHD_resume_connection(connection);
  held_.clear();
  wake_.notify_one();
  if (resumed_) resumed_();
}

void ConnectionDelays::Run() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stopping_) {
    if (held_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const auto first = held_.begin();
    if (first->first > Clock::now()) {
      // Returns early when Hold notifies; the loop then rereads the first entry, which may be
      // sooner.
      wake_.wait_until(lock, first->first);
      continue;
    }
    MHD_resume_connection(first->second);
    held_.erase(first);
    if (resumed_) resumed_();
  }
}

}  // namespace qk::host
