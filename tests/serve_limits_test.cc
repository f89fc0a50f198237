// serve's limits on what one client may take: connections per address (an
// administrator's setting whose default depends on where serve listens) and
// the size of a request's head.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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
  QK_SKIP_WITHOUT_SERVE();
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

// Whether `got` holds a whole answer; if so, takes it off the front.
bool WholeAnswer(std::string& got) {
  const size_t head_end = got.find("\r\n\r\n");
  if (head_end == std::string::npos) return false;
  size_t length = 0;
  const size_t cl = got.find("Content-Length: ");
  if (cl != std::string::npos && cl < head_end) length = std::stoul(got.substr(cl + 16));
  if (got.size() < head_end + 4 + length) return false;
  got.erase(0, head_end + 4 + length);
  return true;
}

// Keeps `count` keep-alive connections busy for `load` (each sends its next
// request as soon as its answer is whole, as a load generator does), then
// waits up to `wait` for the answers still due. The connections left
// without their answer.
int Unanswered(uint16_t port, int count, std::chrono::milliseconds load,
               std::chrono::milliseconds wait) {
  std::vector<int> fds;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < count; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) break;
    fds.push_back(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) break;
  }
  const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  for (const int fd : fds) send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::vector<std::string> got(fds.size());
  std::vector<bool> due(fds.size(), true);
  size_t left = fds.size();
  const auto stop_sending = std::chrono::steady_clock::now() + load;
  const auto deadline = stop_sending + wait;
  while (left > 0 && std::chrono::steady_clock::now() < deadline) {
    std::vector<pollfd> waiting;
    for (size_t i = 0; i < fds.size(); ++i)
      if (due[i]) waiting.push_back({fds[i], POLLIN, 0});
    if (poll(waiting.data(), waiting.size(), 50) <= 0) continue;
    const bool sending = std::chrono::steady_clock::now() < stop_sending;
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!due[i]) continue;
      char buf[8192];
      const ssize_t n = recv(fds[i], buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) got[i].append(buf, static_cast<size_t>(n));
      if (!WholeAnswer(got[i])) continue;
      if (sending) {
        send(fds[i], request.data(), request.size(), MSG_NOSIGNAL);
      } else {
        due[i] = false;
        --left;
      }
    }
  }
  for (const int fd : fds) close(fd);
  return static_cast<int>(left);
}

// More connections ready at once than one wait of the event loop takes in:
// none is left waiting, with one worker as with several.
TEST(ServeLimitsTest, ManyBusyConnections) {
  QK_SKIP_WITHOUT_SERVE();
  for (const char* threads : {"1", "2"}) {
    ServeProcess server(testing::ExecutableUnderTest(), {"--threads", threads});
    EXPECT_EQ(
        Unanswered(server.port(), 256, std::chrono::milliseconds(1500), std::chrono::seconds(3)), 0)
        << "--threads " << threads;
  }
}

TEST(ServeLimitsTest, RequestHeadSize) {
  QK_SKIP_WITHOUT_SERVE();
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
