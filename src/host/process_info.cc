#include "host/process_info.h"

#include <limits.h>
#include <stdlib.h>

#include <memory>

namespace qk::host {

std::string ExecutablePath() {
  std::unique_ptr<char, decltype(&free)> real(realpath("/proc/self/exe", nullptr), &free);
  return real ? std::string(real.get()) : std::string();
}

std::string ExecutableDir() {
  const std::string path = ExecutablePath();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ServiceName() {
  std::string name = ExecutablePath();
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? "ecommerce_qk" : name;
}

}  // namespace qk::host
