// Child processes for end-to-end tests: run one to completion with a given
// environment and standard input, or keep one running in the background.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qk::testing {

using Environment = std::map<std::string, std::string>;

// The calling process's environment, to extend.
Environment InheritedEnvironment();

struct ProcessResult {
  int exit_code = -1;  // 128 + signal when killed by one
  std::string out;
  std::string err;
};

struct RunOptions {
  Environment env;              // exactly the child's environment
  std::string input;            // written to its standard input, then closed
  std::string cwd;              // "" = ours
  std::chrono::seconds timeout{60};  // killed after that
};

// Runs `argv` (argv[0] a path) to completion.
ProcessResult Run(const std::vector<std::string>& argv, const RunOptions& options);

// A child kept running; its standard error is collected as it comes.
// Killed (SIGKILL) on destruction if still running.
class BackgroundProcess {
 public:
  BackgroundProcess(const std::vector<std::string>& argv, const Environment& env,
                    const std::string& cwd = "");
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  pid_t pid() const { return pid_; }
  // Everything written to standard error so far.
  std::string err() const;
  // Waits until standard error holds `text`; false on timeout or exit.
  bool WaitForErr(const std::string& text, std::chrono::milliseconds timeout) const;
  // Sends `signal` and waits for the exit; the exit code (128 + signal when
  // killed by it), or -1 when it did not end within `timeout` (then killed).
  int Stop(int signal, std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  int err_fd_ = -1;
  std::thread reader_;
  mutable std::mutex mu_;
  std::string err_;
  bool eof_ = false;
  int exit_code_ = -1;
  bool reaped_ = false;
};

}  // namespace qk::testing
