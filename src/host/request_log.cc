#include "host/request_log.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

#include "base/log_notes.h"

namespace qk::host {
namespace {

// Names come from the request (port type from the path, operation from the
// body): keep the line one line of printable text.
void AppendSafe(std::string& out, std::string_view s) {
  constexpr size_t kMax = 80;
  const size_t from = out.size();
  out.append(s.data(), std::min(s.size(), kMax));
  for (size_t i = from; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 0x21 || c == 0x7f) out[i] = '?';
  }
}

// "YYYY-MM-DD HH:MM:SS", local time. The conversion costs more than the rest
// of the line, so each thread keeps the second it wrote last.
void AppendSecond(std::string& out, time_t secs) {
  thread_local time_t cached = -1;
  thread_local char text[32];
  thread_local size_t size = 0;
  if (secs != cached) {
    struct tm local;
    localtime_r(&secs, &local);
    size = strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    cached = secs;
  }
  out.append(text, size);
}

void AppendNumber(std::string& out, int n) {
  char buf[16];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

// "12.34", as printf's "%.2f" writes it.
void AppendMilliseconds(std::string& out, double milliseconds) {
  char text[32];
  out.append(
      text, std::to_chars(text, text + sizeof text, milliseconds, std::chars_format::fixed, 2).ptr);
}

// The same for a measured duration, without the floating-point formatting
// where the nanoseconds tell the rounding by themselves: when they lie
// exactly half-way between two hundredths of a millisecond, or the duration
// is so long (days) that its double might round otherwise, as a double.
void AppendMilliseconds(std::string& out, std::chrono::nanoseconds elapsed) {
  const long long ns = elapsed.count();
  const long long rest = ns % 10000;
  if (ns < 0 || ns >= 1'000'000'000'000'000LL || rest == 5000) {
    AppendMilliseconds(out, std::chrono::duration<double, std::milli>(elapsed).count());
    return;
  }
  const long long hundredths = ns / 10000 + (rest > 5000 ? 1 : 0);
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, hundredths / 100).ptr);
  out += '.';
  out += static_cast<char>('0' + hundredths / 10 % 10);
  out += static_cast<char>('0' + hundredths % 10);
}

template <class Duration>
void AppendLogLine(std::string& line, std::chrono::system_clock::time_point when,
                   const RouteInfo& info, int status, Duration duration) {
  using namespace std::chrono;
  const auto ms = duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  AppendSecond(line, static_cast<time_t>(ms / 1000));
  const int thousandths = static_cast<int>(ms % 1000);
  line += '.';
  line += static_cast<char>('0' + thousandths / 100);
  line += static_cast<char>('0' + thousandths / 10 % 10);
  line += static_cast<char>('0' + thousandths % 10);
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
  AppendNumber(line, status);
  if (info.fault) line += " fault";
  line += ' ';
  AppendMilliseconds(line, duration);
  line += " ms\n";
}

template <class Duration>
std::string Format(std::chrono::system_clock::time_point when, const RouteInfo& info, int status,
                   Duration duration) {
  std::string line;
  line.reserve(128);
  AppendLogLine(line, when, info, status, duration);
  return line;
}

}  // namespace

std::string FormatLogLine(std::chrono::system_clock::time_point when, const RouteInfo& info,
                          int status, double milliseconds) {
  return Format(when, info, status, milliseconds);
}

std::string FormatLogLine(std::chrono::system_clock::time_point when, const RouteInfo& info,
                          int status, std::chrono::nanoseconds elapsed) {
  return Format(when, info, status, elapsed);
}

void WriteLogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed) {
  // The thread's line, written over for each request.
  thread_local std::string line;
  line.clear();
  AppendLogLine(line, std::chrono::system_clock::now(), info, status,
                std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed));
  // Warnings the call met on the way (such as a password about to expire).
  if (const std::string notes = TakeLogNotes(); !notes.empty()) {
    line.insert(line.size() - 1, " (" + notes + ")");
  }
  ssize_t ignored = write(STDERR_FILENO, line.data(), line.size());
  (void)ignored;
}

}  // namespace qk::host
