/*
 * POSIX side of the process queries: the executable's path comes from resolving the /proc/self/exe
 * link, while arguments and environment values are returned as given.
 */
#include "platform/process.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace qk::platform {

std::string ExecutablePath() {
  // With a null buffer realpath allocates the result, which free releases; a null result gives the
  // empty string.
  std::unique_ptr<char, decltype(&free)> real(realpath("/proc/self/exe", nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

const char* PathSeparators() { return "/"; }

}  // namespace qk::platform
