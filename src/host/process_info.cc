/*
 * Derives a path's folder and service name, splitting at the last of the separators
 * platform::PathSeparators lists and keeping root separators.
 */
#include "host/process_info.h"

#include "platform/process.h"

namespace qk::host {

std::string ExecutablePath() { return platform::ExecutablePath(); }

std::string DirOfPath(const std::string& path) {
  const size_t slash = path.find_last_of(platform::PathSeparators());
  if (slash == std::string::npos) return ".";
  // A root keeps its separator: "/" and "C:\".
  const bool drive = slash == 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // "/srv/q" gives "/srv", "/q" gives "/", "q" gives ".", and "C:\q.exe" gives "C:\" where
  // backslash is a separator.
  if (slash == 0 || drive) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

std::string NameOfPath(const std::string& path) {
  std::string name = path;
  const size_t slash = name.find_last_of(platform::PathSeparators());
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind('.');
  // dot > 0 keeps a name such as ".x" whole; an empty name, as from "dir/", falls back to
  // "ecommerce_qk".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? "ecommerce_qk" : name;
}

std::string ExecutableDir() { return DirOfPath(ExecutablePath()); }

std::string ServiceName() { return NameOfPath(ExecutablePath()); }

}  // namespace qk::host
