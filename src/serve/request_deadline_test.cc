// serve under slow clients: the whole-request deadline and the cap on
// connections per address, on a real server over loopback.
#include "serve/request_deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "contract/testing/test_port_types.h"
#include "serve/http_server.h"
#include "serve/testing/test_client.h"

namespace qk::host {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using Client = testing::TestClient;

// A whole request of 30 bytes; its last two bytes are the empty line that ends the head.
const std::string kGet = "GET / HTTP/1.1\r\nHost: test\r\n\r\n";

class SlowClients : public ::testing::Test {
 protected:
  SlowClients()
      : router_(testing::TestPortTypes(), "ecommerce_qk", &testing::RunDirectly),
        server_(router_, Options()) {
    std::string error;
    if (!server_.Start(&error)) ADD_FAILURE() << error;
  }
  static ServeOptions Options() {
    ServeOptions o;
    o.port = 0;
    o.threads = 2;
    o.request_deadline_s = 1;
    o.max_connections_per_address = 3;
    return o;
  }
  uint16_t port() const { return server_.port(); }

  // Declared before server_, so it is built first and destroyed last; the server keeps a reference
  // to it.
  Router router_;
  HttpServer server_;
};

TEST_F(SlowClients, ARequestTricklingInIsCutAtTheDeadline) {
  Client slow("127.0.0.2", port());
  const auto start = Clock::now();
  // The loop sends 28 of the 30 bytes and never the final empty line, so the request never
  // completes. With the watch checking every 250 ms, it is cut about 1 to 1.25 s in, before the
  // 2.8 s the bytes would take.
  bool closed = false;
  // One byte every 100 ms: never idle long enough for the idle timeout.
  for (size_t i = 0; i < kGet.size() - 2 && !closed; ++i) {
    if (!slow.Send(kGet.substr(i, 1))) break;
    slow.Receive(milliseconds(100), &closed);
  }
  EXPECT_TRUE(closed);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(SlowClients, KeepAliveConnectionsServeOneRequestAfterAnother) {
  Client client("127.0.0.1", port());
  bool closed = false;
  // Each answer restarts the clock, so only one 600 ms wait at a time counts against the 1 s
  // deadline.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(client.Send(kGet));
    EXPECT_EQ(client.Receive(milliseconds(2000), &closed).rfind("HTTP/1.1 200", 0), 0u) << i;
    EXPECT_FALSE(closed);
    std::this_thread::sleep_for(milliseconds(600));  // waits twice add up past the deadline
  }
}

TEST_F(SlowClients, OneAddressCannotTakeEveryConnection) {
  Client a("127.0.0.2", port()), b("127.0.0.2", port()), c("127.0.0.2", port());
  // Three partial heads hold all three of the address's places open, mid-request.
  for (Client* held : {&a, &b, &c}) held->Send("GET / HT");
  Client over("127.0.0.2", port());
  over.Send(kGet);
  bool closed = false;
  // The 500 ms wait ends before the 1 s deadline could cut a held connection and free its place.
  EXPECT_EQ(over.Receive(milliseconds(500), &closed), "");
  EXPECT_TRUE(closed) << "a fourth connection from the same address is refused";

  // Another address is still served: the cap counts per address.
  Client other("127.0.0.3", port());
  ASSERT_TRUE(other.Send(kGet));
  EXPECT_EQ(other.Receive(milliseconds(2000), &closed).rfind("HTTP/1.1 200", 0), 0u);
}

}  // namespace
}  // namespace qk::host
