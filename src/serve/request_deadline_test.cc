// serve under slow clients: the whole-request deadline and the cap on
// connections per address, on a real server over loopback.
#include "serve/request_deadline.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "serve/http_server.h"
#include "contract/testing/test_port_types.h"

namespace qk::host {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// A client socket from `source` (any 127.x.y.z address is this machine).
class Client {
 public:
  Client(const char* source, uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &from.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~Client() { ::close(fd_); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Send(const std::string& bytes) {
    return connected_ && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                             static_cast<ssize_t>(bytes.size());
  }
  // What arrives within `wait`; `closed` tells whether the server ended the
  // connection.
  std::string Receive(milliseconds wait, bool* closed) {
    std::string got;
    *closed = false;
    const auto end = Clock::now() + wait;
    while (Clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      if (::poll(&p, 1, static_cast<int>(std::max<long>(left, 1))) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        *closed = true;
        break;
      }
      got.append(buf, static_cast<size_t>(n));
      if (got.find("\r\n\r\n") != std::string::npos && got.find("</html>") != std::string::npos)
        break;
    }
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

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

  Router router_;
  HttpServer server_;
};

TEST_F(SlowClients, ARequestTricklingInIsCutAtTheDeadline) {
  Client slow("127.0.0.2", port());
  const auto start = Clock::now();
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
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(client.Send(kGet));
    EXPECT_EQ(client.Receive(milliseconds(2000), &closed).rfind("HTTP/1.1 200", 0), 0u) << i;
    EXPECT_FALSE(closed);
    std::this_thread::sleep_for(milliseconds(600));  // waits twice add up past the deadline
  }
}

TEST_F(SlowClients, OneAddressCannotTakeEveryConnection) {
  Client a("127.0.0.2", port()), b("127.0.0.2", port()), c("127.0.0.2", port());
  for (Client* held : {&a, &b, &c}) held->Send("GET / HT");
  Client over("127.0.0.2", port());
  over.Send(kGet);
  bool closed = false;
  EXPECT_EQ(over.Receive(milliseconds(500), &closed), "");
  EXPECT_TRUE(closed) << "a fourth connection from the same address is refused";

  Client other("127.0.0.3", port());
  ASSERT_TRUE(other.Send(kGet));
  EXPECT_EQ(other.Receive(milliseconds(2000), &closed).rfind("HTTP/1.1 200", 0), 0u);
}

}  // namespace
}  // namespace qk::host
