// serve's limits on what one client may take: connections per address (an
// administrator's setting whose default depends on where serve listens) and
// the size of a request's head.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/http_client.h"
#include "support/service.h"

namespace qk {
namespace {

using testing::HttpClient;
using testing::ServeProcess;

// Opens `count` keep-alive connections from 127.0.0.1, each answered once
// and then held open; how many were answered.
int HoldConnections(uint16_t port, int count, std::vector<std::unique_ptr<HttpClient>>& held) {
  int answered = 0;
  for (int i = 0; i < count; ++i) {
    held.push_back(std::make_unique<HttpClient>(port));
    try {
      if (held.back()->Get("/").status == 200) ++answered;
    } catch (const std::exception&) {
      // refused: the server closed the connection without an answer
    }
  }
  return answered;
}

TEST(ServeLimitsTest, ConnectionsPerAddress) {
  struct Case {
    std::vector<std::string> args;
    int opened;
    int answered;
  };
  const Case cases[] = {
      // On a loopback address the peer is the web server in front: no limit.
      {{}, 130, 130},
      {{"--connections-per-address", "0"}, 130, 130},
      {{"--connections-per-address", "3"}, 5, 3},
  };
  for (const Case& c : cases) {
    ServeProcess server(testing::ExecutableUnderTest(), c.args);
    std::vector<std::unique_ptr<HttpClient>> held;
    EXPECT_EQ(HoldConnections(server.port(), c.opened, held), c.answered)
        << (c.args.empty() ? "(default)" : c.args.back());
  }
}

TEST(ServeLimitsTest, RequestHeadSize) {
  ServeProcess server;
  HttpClient http(server.port());
  const auto status = [&](size_t pad) {
    return http.Send("GET", "/", {{"X-Pad", std::string(pad, 'a')}}).status;
  };
  EXPECT_EQ(status(12000), 200);
  EXPECT_EQ(status(17000), 431);
}

}  // namespace
}  // namespace qk
