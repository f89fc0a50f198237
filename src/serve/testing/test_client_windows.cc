/*
 * The same test client over Winsock, with WSAPoll in place of poll, and networking started before
 * the first socket is made. Connecting, sending and receiving follow the POSIX client step for
 * step.
 */
#include "serve/testing/test_client.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "platform/net.h"

namespace qk::host::testing {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// The shared header stores the handle as an integer; Winsock calls take a SOCKET.
SOCKET AsSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

TestClient::TestClient(const char* source, uint16_t port) {
  platform::StartNetworking();
  const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  socket_ = static_cast<std::intptr_t>(s);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &from.sin_addr);
  ::bind(s, reinterpret_cast<sockaddr*>(&from), sizeof from);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  connected_ = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
}

TestClient::~TestClient() { ::closesocket(AsSocket(socket_)); }

bool TestClient::Send(const std::string& bytes) {
  // No flag is needed, as Windows raises no signal on a closed connection. A partial send fails.
  return connected_ && ::send(AsSocket(socket_), bytes.data(), static_cast<int>(bytes.size()),
                              0) == static_cast<int>(bytes.size());
}

std::string TestClient::Receive(milliseconds wait, bool* closed) {
  std::string got;
  *closed = false;
  const auto end = Clock::now() + wait;
  while (Clock::now() < end) {
    WSAPOLLFD p{AsSocket(socket_), POLLIN, 0};
    const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    // The wait is at least 1 ms, so a rounded-down remainder still blocks. Timeouts and errors
    // retry until the end time.
    if (::WSAPoll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
    char buf[4096];
    const int n = ::recv(AsSocket(socket_), buf, sizeof buf, 0);
    // Zero is an orderly close, and an error such as a reset also counts as closed.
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
