// The sets handed to select() hold as many sockets as one worker's share of
// the connection limit (the library itself is built with the same size);
// Windows' default is 64.
#define FD_SETSIZE 2048

#include "serve/daemon_loop.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <microhttpd.h>

#include <stdexcept>
#include <string>

#include "platform/net.h"

namespace qk::host {
namespace {

SOCKET AsSocket(std::intptr_t handle) { return static_cast<SOCKET>(handle); }

}  // namespace

unsigned DaemonLoop::DaemonFlags() { return MHD_USE_ITC | MHD_USE_TURBO; }

DaemonLoop::DaemonLoop() {
  // A datagram socket on loopback that sends to itself: select() waits on
  // sockets only.
  platform::StartNetworking();
  const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof self;
  u_long nonblocking = 1;
  const bool ok = s != INVALID_SOCKET &&
                  ::bind(s, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0 &&
                  ::getsockname(s, reinterpret_cast<sockaddr*>(&self), &size) == 0 &&
                  ::connect(s, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0 &&
                  ::ioctlsocket(s, FIONBIO, &nonblocking) == 0;
  if (!ok) {
    const int code = WSAGetLastError();
    if (s != INVALID_SOCKET) ::closesocket(s);
    throw std::runtime_error("cannot make a waking socket: socket error " + std::to_string(code));
  }
  wake_ = static_cast<std::intptr_t>(s);
}

DaemonLoop::~DaemonLoop() { ::closesocket(AsSocket(wake_)); }

void DaemonLoop::Run(MHD_Daemon* daemon, const std::atomic<bool>& stop) {
  const SOCKET wake = AsSocket(wake_);
  fd_set read, write, except;
  while (!stop.load(std::memory_order_relaxed)) {
    FD_ZERO(&read);
    FD_ZERO(&write);
    FD_ZERO(&except);
    MHD_socket max = 0;
    if (MHD_get_fdset2(daemon, &read, &write, &except, &max, FD_SETSIZE) != MHD_YES) return;
    FD_SET(wake, &read);
    // The daemon's timeout is 0 while it has work in hand: then no wait.
    MHD_UNSIGNED_LONG_LONG next = 0;
    timeval limit{};
    const bool timed = MHD_get_timeout(daemon, &next) == MHD_YES;
    if (timed) {
      limit.tv_sec = static_cast<long>(next / 1000);
      limit.tv_usec = static_cast<long>(next % 1000) * 1000;
    }
    if (::select(0, &read, &write, &except, timed ? &limit : nullptr) == SOCKET_ERROR) {
      if (WSAGetLastError() == WSAEINTR) continue;
      return;
    }
    if (FD_ISSET(wake, &read)) {
      char drained[64];
      while (::recv(wake, drained, sizeof drained, 0) > 0) {
      }
    }
    if (stop.load(std::memory_order_relaxed)) return;
    MHD_run_from_select(daemon, &read, &write, &except);
  }
}

void DaemonLoop::Wake() {
  const char one = 1;
  ::send(AsSocket(wake_), &one, 1, 0);
}

}  // namespace qk::host
