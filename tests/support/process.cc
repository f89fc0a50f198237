/*
 * Starts child processes with posix_spawn. Spawn wires the given descriptors to the child's
 * standard streams. Run feeds standard input and drains output and error in one poll loop until
 * both close, then reaps the child. BackgroundProcess keeps a child running while a thread
 * collects its standard error under a mutex. ExitCode turns each wait status into a plain number,
 * with 128 + signal for a killed child.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "support/wine.h"

extern char** environ;

namespace qk::testing {
namespace {

// ptrs points into the strings of `s`, so `s` must outlive it; the trailing null ends the list as
// the spawn arrays require.
struct CStrings {
  explicit CStrings(const std::vector<std::string>& s) {
    for (const std::string& x : s) ptrs.push_back(const_cast<char*>(x.c_str()));
    ptrs.push_back(nullptr);
  }
  std::vector<char*> ptrs;
};

// Each entry becomes "NAME=value", the form posix_spawn expects for an environment.
std::vector<std::string> EnvLines(const Environment& env) {
  std::vector<std::string> lines;
  for (const auto& [k, v] : env) lines.push_back(k + "=" + v);
  return lines;
}

// O_CLOEXEC keeps these ends out of other children; dup2 in the spawned child gives its standard
// streams copies without the flag.
void Pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

// Spawns `program` with the given ends as its standard streams (-1:
// /dev/null); a Windows executable under Wine.
pid_t Spawn(const std::vector<std::string>& program, const Environment& program_env,
            const std::string& cwd, int in, int out, int err) {
  const std::vector<std::string> argv = NativeCommand(program);
  const Environment env =
      IsWindowsExecutable(program[0]) ? WineEnvironment(program_env) : program_env;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // An end of -1 opens that stream on /dev/null, read-write.
  const auto stream = [&](int fd, int target) {
    if (fd >= 0)
      posix_spawn_file_actions_adddup2(&fa, fd, target);
    else
      posix_spawn_file_actions_addopen(&fa, target, "/dev/null", O_RDWR, 0);
  };
  stream(in, 0);
  stream(out, 1);
  stream(err, 2);
  // An empty cwd leaves the child in the parent's directory.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  const CStrings args(argv);
  const std::vector<std::string> lines = EnvLines(env);
  const CStrings envp(lines);
  pid_t pid = -1;
  // This is posix_spawn, not posix_spawnp, so argv[0] is not looked up in PATH.
  const int rc = posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, args.ptrs.data(),
                             envp.ptrs.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) throw std::runtime_error("cannot start " + argv[0] + ": " + strerror(rc));
  return pid;
}

// A child killed by SIGKILL (9) gives 137; a status that shows neither an exit nor a signal gives
// -1.
int ExitCode(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

Environment InheritedEnvironment() {
  Environment env;
  // Each entry is split at its first '='; entries without one are skipped.
  for (char** e = environ; *e; ++e) {
    const char* eq = strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  return env;
}

ProcessResult Run(const std::vector<std::string>& argv, const RunOptions& options) {
  int in[2], out[2], err[2];
  Pipe(in);
  Pipe(out);
  Pipe(err);
  const pid_t pid = Spawn(argv, options.env, options.cwd, in[0], out[1], err[1]);
  // The parent closes the child's ends so that reading out and err sees end-of-file once the child
  // exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Non-blocking stdin makes a full pipe return EAGAIN instead of blocking while the child waits
  // for its output to be read.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProcessResult result;
  size_t written = 0;
  int in_fd = in[1];
  // With empty input, stdin is closed at once and the child reads end-of-file.
  if (options.input.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  bool out_open = true, err_open = true, killed = false;
  while (out_open || err_open) {
    // poll ignores negative fds, so closed streams and a closed stdin drop out; the 100 ms timeout
    // lets the deadline be checked even while the child is silent.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (!out_open) fds[0].fd = -1;
    if (!err_open) fds[1].fd = -1;
    const int n = poll(fds, 3, 100);
    if (n < 0 && errno != EINTR) break;
    // The child is killed only once; the loop then runs until the pipes close, keeping any output
    // written before the kill.
    if (!killed && std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      killed = true;
    }
    char buf[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t got = read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t w = write(in_fd, options.input.data() + written, options.input.size() - written);
      if (w > 0) written += static_cast<size_t>(w);
      // A write error other than EAGAIN or EINTR gives up the rest of the input, counting it as
      // written so that stdin gets closed.
      if (w < 0 && errno != EAGAIN && errno != EINTR) written = options.input.size();
      if (written == options.input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out[0]);
  close(err[0]);
  int status = 0;
  // A blocking wait, retried on EINTR, made only after both output streams ended.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_code = ExitCode(status);
  return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const Environment& env,
                                     const std::string& cwd) {
  int err[2];
  Pipe(err);
  // Stdin and stdout go to /dev/null; only standard error is piped.
  pid_ = Spawn(argv, env, cwd, -1, -1, err[1]);
  close(err[1]);
  err_fd_ = err[0];
  // The reader appends under mu_ and sets eof_ when the pipe closes or fails, which lets
  // WaitForErr stop waiting.
  reader_ = std::thread([this] {
    char buf[4096];
    for (;;) {
      const ssize_t n = read(err_fd_, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard<std::mutex> lock(mu_);
      if (n <= 0) {
        eof_ = true;
        return;
      }
      err_.append(buf, static_cast<size_t>(n));
    }
  });
}

BackgroundProcess::~BackgroundProcess() {
  // The child is killed and reaped first so its stderr closes and the reader, which ends at
  // end-of-file, can be joined.
  if (!reaped_) Stop(SIGKILL, std::chrono::seconds(5));
  if (reader_.joinable()) reader_.join();
  close(err_fd_);
}

std::string BackgroundProcess::err() const {
  std::lock_guard<std::mutex> lock(mu_);
  return err_;
}

bool BackgroundProcess::WaitForErr(const std::string& text,
                                   std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The text is checked before eof_, so text written just before the child exited is still
      // found.
      if (err_.find(text) != std::string::npos) return true;
      if (eof_) return false;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int BackgroundProcess::Stop(int signal, std::chrono::milliseconds timeout) {
  // Once the child is reaped, Stop only returns the stored code, so a second call, including the
  // destructor's, sends no further signal.
  if (reaped_) return exit_code_;
  kill(pid_, signal);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // Polls with WNOHANG every 5 ms so the deadline can be kept.
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    // Past the deadline the child is sent SIGKILL and reaped with a blocking wait, and -1 is both
    // stored and returned.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      reaped_ = true;
      exit_code_ = -1;
      if (reader_.joinable()) reader_.join();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reaped_ = true;
  exit_code_ = ExitCode(status);
  if (reader_.joinable()) reader_.join();
  return exit_code_;
}

}  // namespace qk::testing
