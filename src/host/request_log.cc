#include "host/request_log.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/date_time.h"
#include "base/log_notes.h"
#include "platform/standard_streams.h"

namespace qk::host {
namespace {

// Names from the request are cut to this length.
constexpr size_t kMaxName = 80;

// Writes the line into room sized beforehand (LogLineRoom), without checks.
class LineWriter {
 public:
  explicit LineWriter(char* at) : at_(at) {}
  char* end() const { return at_; }

  void Put(char c) { *at_++ = c; }
  void Put(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }
  // Names come from the request (port type from the path, operation from
  // the body): keep the line one line of printable text.
  void PutSafe(std::string_view s, bool known = false) {
    const size_t n = std::min(s.size(), kMaxName);
    // (The names of the operation table are printable.)
    if (known) return Put(s.substr(0, n));
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      *at_++ = c < 0x21 || c == 0x7f ? '?' : static_cast<char>(c);
    }
  }
  template <class Number>
  void PutNumber(Number n) {
    at_ = std::to_chars(at_, at_ + 24, n).ptr;
  }
  void PutDigits2(long long n) {
    Put(static_cast<char>('0' + n / 10 % 10));
    Put(static_cast<char>('0' + n % 10));
  }

  // "YYYY-MM-DD HH:MM:SS", local time. The conversion costs more than the
  // rest of the line, so each thread keeps the second it wrote last.
  void PutSecond(time_t secs) {
    thread_local time_t cached = -1;
    thread_local char text[32];
    thread_local size_t size = 0;
    if (secs != cached) {
      // 1970-01-01 is 25569 days after the zero date of DateTime.
      constexpr long long kUnixEpoch = 25569LL * 86400;
      const std::string local =
          format_sql_datetime(local_from_utc(DateTime{(secs + kUnixEpoch) * 1000LL}));
      size = std::min(local.size(), sizeof text);
      std::memcpy(text, local.data(), size);
      cached = secs;
    }
    Put({text, size});
  }

  // "12.34", as printf's "%.2f" writes it.
  void PutMilliseconds(double milliseconds) {
    at_ = std::to_chars(at_, at_ + 32, milliseconds, std::chars_format::fixed, 2).ptr;
  }
  // The same for a measured duration, without the floating-point formatting
  // where the nanoseconds tell the rounding by themselves: when they lie
  // exactly half-way between two hundredths of a millisecond, or the
  // duration is so long (days) that its double might round otherwise, as a
  // double.
  void PutMilliseconds(std::chrono::nanoseconds elapsed) {
    const long long ns = elapsed.count();
    const long long rest = ns % 10000;
    if (ns < 0 || ns >= 1'000'000'000'000'000LL || rest == 5000) {
      PutMilliseconds(std::chrono::duration<double, std::milli>(elapsed).count());
      return;
    }
    const long long hundredths = ns / 10000 + (rest > 5000 ? 1 : 0);
    PutNumber(hundredths / 100);
    Put('.');
    PutDigits2(hundredths);
  }

 private:
  char* at_;
};

// Room for the line of `info`: its route, three names at their longest, and
// less than 128 for the time, the status, the duration and what is between.
size_t LogLineRoom(const RouteInfo& info) { return std::strlen(info.route) + 3 * kMaxName + 128; }

template <class Duration>
char* WriteLine(char* at, std::chrono::system_clock::time_point when, const RouteInfo& info,
                int status, Duration duration) {
  using namespace std::chrono;
  LineWriter line(at);
  const auto ms = duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  line.PutSecond(static_cast<time_t>(ms / 1000));
  const long long thousandths = ms % 1000;
  line.Put('.');
  line.Put(static_cast<char>('0' + thousandths / 100));
  line.PutDigits2(thousandths);
  line.Put(' ');
  line.Put(*info.route ? std::string_view(info.route) : "-");
  line.Put(' ');
  if (info.port_type.empty() && info.operation.empty()) {
    line.Put('-');
  } else {
    // A dispatched call's names are those of the operation table.
    const bool known = info.dispatched != nullptr;
    line.PutSafe(info.port_type.empty() ? "-" : info.port_type, known);
    if (!info.operation.empty()) {
      line.Put('.');
      line.PutSafe(info.operation, known);
    }
  }
  if (!info.caller.empty()) {
    line.Put(" by ");
    line.PutSafe(info.caller);
  }
  line.Put(' ');
  line.PutNumber(status);
  if (info.fault) line.Put(" fault");
  line.Put(' ');
  line.PutMilliseconds(duration);
  line.Put(" ms\n");
  return line.end();
}

// Appends the line to `out`.
template <class Duration>
void AppendLogLine(std::string& out, std::chrono::system_clock::time_point when,
                   const RouteInfo& info, int status, Duration duration) {
  const size_t from = out.size();
  out.resize(from + LogLineRoom(info));
  out.resize(WriteLine(out.data() + from, when, info, status, duration) - out.data());
}

template <class Duration>
std::string Format(std::chrono::system_clock::time_point when, const RouteInfo& info, int status,
                   Duration duration) {
  std::string line;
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

std::string LogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed) {
  std::string line;
  AppendLogLine(line, std::chrono::system_clock::now(), info, status,
                std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed));
  const std::string notes = TakeLogNotes();
  if (!notes.empty()) line.insert(line.size() - 1, " (" + notes + ")");
  return line;
}

void WriteLogLine(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed) {
  const auto now = std::chrono::system_clock::now();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed);
  // Warnings the call met on the way (such as a password about to expire).
  const std::string notes = TakeLogNotes();
  // The usual line is written on the stack, without filling its room first.
  char text[512];
  if (notes.empty() && LogLineRoom(info) <= sizeof text) {
    const char* end = WriteLine(text, now, info, status, nanoseconds);
    platform::WriteAll(platform::kStandardError,
                       std::string_view(text, static_cast<size_t>(end - text)));
    return;
  }
  std::string line;
  AppendLogLine(line, now, info, status, nanoseconds);
  if (!notes.empty()) line.insert(line.size() - 1, " (" + notes + ")");
  platform::WriteAll(platform::kStandardError, line);
}

}  // namespace qk::host
