// Sockets and network addresses as this platform's socket library names
// them, for serve and its access checks: nothing else in the system touches
// a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sockaddr;

namespace qk::platform {

// A socket as the platform's socket calls take it (a descriptor on POSIX, a
// SOCKET on Windows), widened to one type.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Makes the socket library usable (on Windows, WSAStartup). Idempotent and
// thread-safe; every function below calls it.
void StartNetworking();

// An IPv4 or IPv6 socket address, held by value.
class SocketAddress {
 public:
  SocketAddress() = default;
  // A copy of `size` bytes at `address` (at most the room it has).
  SocketAddress(const sockaddr* address, std::size_t size);

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(storage_); }
  std::size_t size() const { return size_; }
  bool ipv6() const;

  // A numeric IPv4 or IPv6 address and a port; nullopt when `ip` is neither.
  static std::optional<SocketAddress> Numeric(const std::string& ip, uint16_t port);

 private:
  alignas(8) unsigned char storage_[128] = {};
  std::size_t size_ = 0;
};

// The addresses `host` (a numeric address or a name; "": every address)
// stands for, to listen on at `port`. Empty, with the reason in `error`, when
// it cannot be resolved.
std::vector<SocketAddress> ResolveToListen(const std::string& host, uint16_t port,
                                           std::string* error);

// The address bytes of `address`: 4 for IPv4, 16 for IPv6, 0 (nothing
// written) for another family or null.
std::size_t AddressBytes(const sockaddr* address, unsigned char out[16]);

// Numeric text to address bytes (4 for IPv4, 16 for IPv6) and back. Parse
// returns 0 when `text` is neither.
std::size_t ParseAddress(const std::string& text, unsigned char out[16]);
std::string FormatAddress(const unsigned char* bytes, std::size_t size);

// Another handle to the same listening socket, for a second thread to accept
// on (closing one leaves the other open); kNoSocket, with the reason in
// `error`, when it cannot be made.
SocketHandle DuplicateSocket(SocketHandle socket, std::string* error);

// Ends both directions of a connection whose handle stays its owner's: the
// owner's next wait sees the connection end and closes it as usual.
void ShutdownSocket(SocketHandle socket);

}  // namespace qk::platform
