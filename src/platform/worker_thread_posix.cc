/*
 * On POSIX a worker is a plain std::thread, which Join or the destructor joins.
 */
#include "platform/worker_thread.h"

#include <thread>

namespace qk::platform {

struct WorkerThread::State {
  std::thread thread;
};

WorkerThread::WorkerThread(std::function<void()> run)
    : state_(new State{std::thread(std::move(run))}) {}

WorkerThread::~WorkerThread() { Join(); }

void WorkerThread::Join() {
  // The joinable check means a Join followed by the destructor joins only once.
  if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace qk::platform
