/*
 * Test client over POSIX sockets. The constructor binds the source address and connects to
 * 127.0.0.1. Send works only after a successful connect. Receive polls and reads until its time
 * runs out, the server closes, or a whole HTML answer is in.
 */
#include "serve/testing/test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace qk::host::testing {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TestClient::TestClient(const char* source, uint16_t port)
    : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  const int fd = static_cast<int>(socket_);
  // The port stays zero so the system picks it; the address is what the server sees as the
  // client's.
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  connected_ = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

TestClient::~TestClient() { ::close(static_cast<int>(socket_)); }

bool TestClient::Send(const std::string& bytes) {
  // MSG_NOSIGNAL makes a send on a closed connection fail instead of raising SIGPIPE; a partial
  // send also counts as failure.
  return connected_ && ::send(static_cast<int>(socket_), bytes.data(), bytes.size(),
                              MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string TestClient::Receive(milliseconds wait, bool* closed) {
  std::string got;
  *closed = false;
  const auto end = Clock::now() + wait;
  while (Clock::now() < end) {
    pollfd p{static_cast<int>(socket_), POLLIN, 0};
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    // The wait is at least 1 ms, so a remainder rounded down to zero still blocks. Timeouts and
    // poll errors retry until the end time.
    if (::poll(&p, 1, static_cast<int>(std::max<long>(left, 1))) <= 0) continue;
    char buf[4096];
    const ssize_t n = ::recv(static_cast<int>(socket_), buf, sizeof buf, 0);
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

}  // namespace qk::host::testing
