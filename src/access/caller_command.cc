/*
 * Carries out the caller subcommand. It finds the callers file through the start-up file's access
 * settings, then lists the names or adds, changes or removes one caller. A new password is read
 * before the lock is taken; the file is then loaded, changed and written back whole under the
 * lock, so two writers cannot lose each other's change. Every failure becomes one message on
 * standard error and exit code 1.
 */
#include "access/caller_command.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "access/access_control.h"
#include "access/callers.h"
#include "platform/file_lock.h"
#include "platform/private_file.h"
#include "platform/terminal.h"

namespace qk::host {
namespace {

// Prompts on standard error and reads a line with echo off.
std::optional<std::string> ReadHidden(int fd, const char* prompt) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  std::optional<std::string> line;
  {
    // The newline is printed only when echo was really off, because the Enter the user typed was
    // not shown.
    const platform::EchoOff quiet(fd);
    line = platform::ReadInputLine(fd);
    if (quiet.active()) std::fputs("\n", stderr);
  }
  return line;
}

// The password for `name`: asked twice on a terminal, else the first line of
// the input.
std::string ReadNewPassword(int fd, const std::string& name) {
  std::optional<std::string> password;
  if (platform::IsTerminal(fd)) {
    password = ReadHidden(fd, ("Password for " + name + ": ").c_str());
    const std::optional<std::string> again = ReadHidden(fd, "The same password again: ");
    // A failed first read skips the comparison and is refused by the empty-password check below.
    if (password && again != password) throw std::runtime_error("the passwords differ");
  } else {
    // From a pipe or a file, one line is read and there is no confirmation.
    password = platform::ReadInputLine(fd);
  }
  if (!password || password->empty())
    throw std::runtime_error(
        "no password on standard input (it is read from there, never "
        "from the command line)");
  // The same rule CallerTable::Check applies to presented passwords, so no stored password can be
  // one that is never accepted.
  if (!AcceptablePassword(*password))
    throw std::runtime_error("a caller's password is UTF-8 text without control characters");
  return *password;
}

// The callers file that the start-up file names.
std::string CallersPath(const std::string& exe_dir) {
  const std::string ini = config::JoinPath(exe_dir, kArquivoDadosBanco);
  if (!config::FileSystem::Default().FileExists(ini))
    throw std::runtime_error("there is no start-up file " + ini);
  const AccessSettings settings =
      ParseAccessSettings(config::FileSystem::Default().ReadFile(ini), exe_dir);
  if (settings.callers_file.empty())
    throw std::runtime_error(ini +
                             " names no callers file: add USUARIOS=callers.txt to its "
                             "section [SERVICO] (a path relative to " +
                             exe_dir + " unless absolute)");
  return settings.callers_file;
}

CallersFile Load(const std::string& path) {
  const config::FileSystem& fs = config::FileSystem::Default();
  // A missing file counts as empty, so the first add creates it; a malformed file throws from
  // Parse.
  return fs.FileExists(path) ? CallersFile::Parse(fs.ReadFile(path), path) : CallersFile();
}

}  // namespace

int RunCallerCommand(const CallerCommand& command, const std::string& exe_dir, int in_fd) {
  try {
    // Even list needs the start-up file to name a callers file.
    const std::string path = CallersPath(exe_dir);
    if (command.action == CallerCommand::Action::kList) {
      for (const std::string& name : Load(path).Names()) std::printf("%s\n", name.c_str());
      return 0;
    }
    // Checked before any prompt, so a bad name fails without asking for a password; remove checks
    // it too.
    if (!ValidCallerName(command.name))
      throw std::runtime_error("\"" + command.name +
                               "\" cannot be a caller's name: 1 to 64 letters, digits, . _ - @");
    std::string password;
    if (command.action == CallerCommand::Action::kAdd)
      password = ReadNewPassword(in_fd, command.name);
    // Writers of one callers file take turns (a lock file beside it).
    const platform::FileLock lock(path + ".lock");
    // Loaded under the lock, so a change another writer made after this process started is kept.
    CallersFile file = Load(path);
    std::string done;
    if (command.action == CallerCommand::Action::kAdd) {
      const PasswordHash hash = HashPassword(password, kCallerPasswordIterations);
      // The clear password is overwritten as soon as it has been hashed.
      std::fill(password.begin(), password.end(), '\0');
      // Set's result tells a new caller from a changed password, for the message.
      done = file.Set(command.name, hash) ? "added" : "changed the password of";
    } else {
      if (!file.Remove(command.name))
        throw std::runtime_error("there is no caller " + command.name + " in " + path);
      done = "removed";
    }
    // Written while the lock is still held; comment lines are kept as they were.
    platform::ReplacePrivateFile(path, file.Format());
    std::fprintf(stderr, "%s caller %s in %s\n", done.c_str(), command.name.c_str(), path.c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ecommerce_qk caller: %s\n", e.what());
    return 1;
  }
}

}  // namespace qk::host
