#include "platform/process_stats.h"

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace qk::platform {
namespace {

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The machine's boot time in seconds since the epoch (/proc/stat "btime").
std::optional<double> BootTime() {
  const std::string stat = ReadAll("/proc/stat");
  const size_t at = stat.find("\nbtime ");
  if (at == std::string::npos) return std::nullopt;
  return std::strtod(stat.c_str() + at + 7, nullptr);
}

// Entries of /proc/self/fd, less the one the listing itself holds open.
std::optional<double> OpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return std::nullopt;
  double n = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++n;
  closedir(dir);
  return n - 1;
}

}  // namespace

ProcessStats ReadProcessStats() {
  ProcessStats s;
  s.open_fds = OpenDescriptors();
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    s.max_fds = static_cast<double>(limit.rlim_cur);

  // /proc/self/stat: "pid (comm) state …"; the name may hold spaces and
  // parentheses, so the fields are counted from the last ')'. After it come
  // field 3 (state) on: utime is 14, stime 15, starttime 22, vsize 23, rss 24.
  const std::string stat = ReadAll("/proc/self/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return s;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  double utime = 0, stime = 0, starttime = 0, vsize = 0, rss = 0;
  for (int i = 3; i <= 24 && fields >> field; ++i) {
    const double v = std::strtod(field.c_str(), nullptr);
    if (i == 14) utime = v;
    if (i == 15) stime = v;
    if (i == 22) starttime = v;
    if (i == 23) vsize = v;
    if (i == 24) rss = v;
  }
  if (!fields) return s;
  const long ticks = sysconf(_SC_CLK_TCK);
  const long page = sysconf(_SC_PAGESIZE);
  if (ticks > 0) {
    s.cpu_seconds = (utime + stime) / static_cast<double>(ticks);
    if (const std::optional<double> boot = BootTime())
      s.start_time_seconds = *boot + starttime / static_cast<double>(ticks);
  }
  s.virtual_bytes = vsize;
  if (page > 0) s.resident_bytes = rss * static_cast<double>(page);
  return s;
}

}  // namespace qk::platform
