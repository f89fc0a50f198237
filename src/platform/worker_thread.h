// A thread that runs one long function (a server's worker) and is waited
// for once it returns.
//
// On Windows (mingw-w64's threads) a thread whose thread_local objects have
// destructors crashes as it ends: their storage is freed before the
// destructors run. The system keeps such objects on every thread that
// serves calls, so there a worker thread never ends: once its function has
// returned, Join returns and the thread waits, idle, until the process ends.
#pragma once

#include <functional>
#include <memory>

namespace qk::platform {

class WorkerThread {
 public:
  // Starts `run` on a new thread.
  explicit WorkerThread(std::function<void()> run);
  ~WorkerThread();  // joins, when Join was not called
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Returns once `run` has returned.
  void Join();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qk::platform
