/*
 * Windows worker: a detached thread reports through a promise that its function has returned, then
 * sleeps forever, so Join waits on the future rather than on the thread.
 */
#include "platform/worker_thread.h"

#include <windows.h>

#include <future>
#include <thread>

namespace qk::platform {

struct WorkerThread::State {
  std::future<void> returned;
};

WorkerThread::WorkerThread(std::function<void()> run) : state_(new State) {
  std::promise<void> returned;
  state_->returned = returned.get_future();
  std::thread([run = std::move(run), returned = std::move(returned)]() mutable {
    run();
    returned.set_value();
    Sleep(INFINITE);  // never ends: see the header
  }).detach();
}

WorkerThread::~WorkerThread() { Join(); }

void WorkerThread::Join() {
  // get may be called only once and leaves the future invalid, so a second Join, such as the
  // destructor's, returns at once.
  if (state_->returned.valid()) state_->returned.get();
}

}  // namespace qk::platform
