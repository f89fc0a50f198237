/*
 * Winsock versions of the socket helpers, most of which call StartNetworking first so its one-time
 * WSAStartup has run. SocketAddress holds a copied sockaddr by value, built from a numeric address
 * (Numeric) or from getaddrinfo results (ResolveToListen). The address helpers convert between
 * sockaddr, raw 4- or 16-byte addresses and text with inet_pton and inet_ntop. DuplicateSocket and
 * ShutdownSocket act on existing sockets without taking them over.
 */
#include "platform/net.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace qk::platform {

void StartNetworking() {
  // Never cleaned up: sockets may be in use until the process ends.
  static std::once_flag started;
  // call_once runs WSAStartup, asking for Winsock 2.2, exactly once even when threads race here.
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

SocketAddress::SocketAddress(const sockaddr* address, std::size_t size)
    : size_(std::min(size, sizeof storage_)) {
  std::memcpy(storage_, address, size_);
}

// A default-constructed (empty) address is never IPv6.
bool SocketAddress::ipv6() const { return size_ && get()->sa_family == AF_INET6; }

std::optional<SocketAddress> SocketAddress::Numeric(const std::string& ip, uint16_t port) {
  StartNetworking();
  sockaddr_in v4{};
  // IPv4 is tried first, and text that is neither family gives nullopt. The port is stored in
  // network byte order.
  if (inet_pton(AF_INET, ip.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    return SocketAddress(reinterpret_cast<const sockaddr*>(&v4), sizeof v4);
  }
  sockaddr_in6 v6{};
  if (inet_pton(AF_INET6, ip.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    return SocketAddress(reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
  }
  return std::nullopt;
}

std::vector<SocketAddress> ResolveToListen(const std::string& host, uint16_t port,
                                           std::string* error) {
  StartNetworking();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_PASSIVE with a null host yields the wildcard addresses to bind. AI_NUMERICSERV holds
  // because the service is the port in digits, and AF_UNSPEC admits both IPv4 and IPv6.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    *error = gai_strerrorA(rc);
    return {};
  }
  std::vector<SocketAddress> out;
  // Each result is copied into a SocketAddress before the list is freed.
  for (const addrinfo* a = found; a; a = a->ai_next) out.emplace_back(a->ai_addr, a->ai_addrlen);
  freeaddrinfo(found);
  return out;
}

std::size_t AddressBytes(const sockaddr* address, unsigned char out[16]) {
  if (!address) return 0;
  if (address->sa_family == AF_INET) {
    std::memcpy(out, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
    return 4;
  }
  if (address->sa_family == AF_INET6) {
    std::memcpy(out, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
    return 16;
  }
  return 0;
}

std::size_t ParseAddress(const std::string& text, unsigned char out[16]) {
  StartNetworking();
  if (inet_pton(AF_INET, text.c_str(), out) == 1) return 4;
  if (inet_pton(AF_INET6, text.c_str(), out) == 1) return 16;
  return 0;
}

std::string FormatAddress(const unsigned char* bytes, std::size_t size) {
  StartNetworking();
  char text[INET6_ADDRSTRLEN] = "";
  // Any size other than 4 is formatted as IPv6; if formatting fails, the empty text is returned.
  inet_ntop(size == 4 ? AF_INET : AF_INET6, bytes, text, sizeof text);
  return text;
}

SocketHandle DuplicateSocket(SocketHandle socket, std::string* error) {
  StartNetworking();
  WSAPROTOCOL_INFOW info;
  SOCKET copy = INVALID_SOCKET;
  // Duplicating for this same process gives protocol info, from which WSASocketW builds a second
  // handle to the socket.
  if (WSADuplicateSocketW(static_cast<SOCKET>(socket), GetCurrentProcessId(), &info) == 0)
    copy = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                      WSA_FLAG_OVERLAPPED);
  if (copy == INVALID_SOCKET) {
    *error = "socket error " + std::to_string(WSAGetLastError());
    return kNoSocket;
  }
  return static_cast<SocketHandle>(copy);
}

// Shuts the connection down only; the handle is not closed here.
void ShutdownSocket(SocketHandle socket) { ::shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

}  // namespace qk::platform
