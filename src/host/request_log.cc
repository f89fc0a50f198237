#include "host/request_log.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "base/log_notes.h"

namespace qk::host {
namespace {

// Names come from the request (port type from the path, operation from the
// body): keep the line one line of printable text.
void AppendSafe(std::string& out, std::string_view s) {
  constexpr size_t kMax = 80;
  for (size_t i = 0; i < s.size() && i < kMax; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c < 0x21 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
}

}  // namespace

std::string FormatLogLine(std::chrono::system_clock::time_point when, const RouteInfo& info,
                          int status, double milliseconds) {
  using namespace std::chrono;
  const auto ms = duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  const time_t secs = static_cast<time_t>(ms / 1000);
  struct tm local;
  localtime_r(&secs, &local);
  char stamp[64];
  const size_t n = strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(stamp + n, sizeof stamp - n, ".%03d", static_cast<int>(ms % 1000));

  std::string line = stamp;
  line += ' ';
  line += *info.route ? info.route : "-";
  line += ' ';
  if (info.port_type.empty() && info.operation.empty()) {
    line += '-';
  } else {
    AppendSafe(line, info.port_type.empty() ? "-" : info.port_type);
    if (!info.operation.empty()) {
      line += '.';
      AppendSafe(line, info.operation);
    }
  }
  if (!info.caller.empty()) {
    line += " by ";
    AppendSafe(line, info.caller);
  }
  line += ' ';
  line += std::to_string(status);
  if (info.fault) line += " fault";
  char dur[32];
  std::snprintf(dur, sizeof dur, " %.2f ms\n", milliseconds);
  line += dur;
  return line;
}

void WriteLogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed) {
  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  std::string line = FormatLogLine(std::chrono::system_clock::now(), info, status, ms);
  // Warnings the call met on the way (such as a password about to expire).
  if (const std::string notes = TakeLogNotes(); !notes.empty()) {
    line.insert(line.size() - 1, " (" + notes + ")");
  }
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

}  // namespace qk::host
