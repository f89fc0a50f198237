#include "host/request_log.h"

#include <gtest/gtest.h>

#include <regex>

namespace qk::host {
namespace {

TEST(RequestLogTest, OneLineWithRouteOperationStatusAndDuration) {
  const auto now = std::chrono::system_clock::now();
  RouteInfo soap{"soap", "QK_Marca", "Pesquisar", true};
  EXPECT_TRUE(std::regex_match(
      FormatLogLine(now, soap, 200, 1.234),
      std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} soap QK_Marca\.Pesquisar 200 fault 1\.23 ms\n)")));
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
}

}  // namespace
}  // namespace qk::host
