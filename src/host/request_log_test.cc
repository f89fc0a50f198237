#include "host/request_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "base/log_notes.h"
#include "contract/operation.h"

namespace qk::host {
namespace {

TEST(RequestLogTest, OneLineWithRouteOperationStatusAndDuration) {
  const auto now = std::chrono::system_clock::now();
  RouteInfo soap{"soap", "QK_Marca", "Pesquisar", true};
  EXPECT_TRUE(std::regex_match(
      FormatLogLine(now, soap, 200, 1.234),
      std::regex(
          R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} soap QK_Marca\.Pesquisar 200 fault 1\.23 ms\n)")));
  RouteInfo info{"info", "", "", false};
  EXPECT_TRUE(std::regex_search(FormatLogLine(now, info, 200, 0.5),
                                std::regex(R"( info - 200 0\.50 ms\n$)")));
  RouteInfo called{"soap", "QK_Marca", "Pesquisar", false};
  called.caller = "loja-1";
  EXPECT_TRUE(
      std::regex_search(FormatLogLine(now, called, 200, 0.5),
                        std::regex(R"( soap QK_Marca\.Pesquisar by loja-1 200 0\.50 ms\n$)")));
  // Names taken from the request cannot break the line.
  RouteInfo hostile{"soap", "QK_Marca", "Pes quisar\n2024-01-01 forged", true};
  const std::string line = FormatLogLine(now, hostile, 200, 1);
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  // Each name is cut at 80 characters, whatever its length.
  RouteInfo longest{"soap", std::string(300, 'P'), std::string(300, 'o'), false};
  longest.caller = std::string(299, 'c') + "\t";
  EXPECT_TRUE(std::regex_search(FormatLogLine(now, longest, 200, 1),
                                std::regex(" soap P{80}\\.o{80} by c{80} 200 1\\.00 ms\n$")));
}

// The time and the duration as strftime and printf write them, also when the
// second changes between lines and for durations that round up.
TEST(RequestLogTest, TimeAndDurationAsStrftimeAndPrintfWriteThem) {
  using namespace std::chrono;
  const RouteInfo info{"info", "", "", false};
  const system_clock::time_point base{seconds(1700000000)};
  const struct {
    milliseconds offset;
    double ms;
  } cases[] = {{0ms, 0.004},        {7ms, 0.125},    {999ms, 99.995},
               {1000ms, 1234.5678}, {1042ms, 0.135}, {61070ms, 7.0}};
  for (const auto& c : cases) {
    const time_t secs = duration_cast<seconds>((base + c.offset).time_since_epoch()).count();
    const struct tm local = *std::localtime(&secs);
    char expected[128];
    size_t n = std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(expected + n, sizeof expected - n, ".%03d info - 200 %.2f ms\n",
                  static_cast<int>(c.offset.count() % 1000), c.ms);
    EXPECT_EQ(FormatLogLine(base + c.offset, info, 200, c.ms), expected);
  }
}

// A measured duration is written as its milliseconds in a double would be,
// including the rounding of halves and of the tenths just beside them.
TEST(RequestLogTest, MeasuredDurationAsItsMillisecondsWouldBeWritten) {
  using namespace std::chrono;
  const RouteInfo info{"soap", "QK_Marca", "Pesquisar", false};
  const system_clock::time_point when{seconds(1700000000)};
  // clang-format off
  const long long cases[] = {
      0, 1, 4999, 5000, 5001, 9999, 10000,                // around a half
      15000, 25000, 125000, 994999, 995000, 995001,       // halves, 0.995
      1234567, 99995000, 100005000, 999999999, 1000005000,  // up to seconds
      86400000000000, 999999999995000, 1000000000005000,  // days, years
      1234567890123456789};
  // clang-format on
  for (const long long ns : cases) {
    SCOPED_TRACE(ns);
    EXPECT_EQ(
        FormatLogLine(when, info, 200, nanoseconds(ns)),
        FormatLogLine(when, info, 200, duration<double, std::milli>(nanoseconds(ns)).count()));
  }
}

}  // namespace
}  // namespace qk::host
