#include "access/exposure.h"

#include <netdb.h>
#include <sys/socket.h>

#include <memory>
#include <stdexcept>

#include "access/address_list.h"

namespace qk::host {
namespace {

// What is missing, as "without TLS and callers".
std::string Missing(const Exposure& e) {
  if (!e.tls && !e.callers) return "without TLS and without callers";
  return !e.tls ? "without TLS" : "without callers";
}

}  // namespace

bool LoopbackOnly(const std::string& host) {
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), "0", &hints, &found);
  if (rc != 0) throw std::runtime_error("cannot resolve " + host + ": " + gai_strerror(rc));
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
  for (const addrinfo* a = found; a; a = a->ai_next) {
    const std::optional<IpAddress> address = AddressOf(a->ai_addr);
    if (!address || !IsLoopback(*address)) return false;
  }
  return true;
}

std::string RefusalToListen(const Exposure& e) {
  if (e.loopback || (e.tls && e.callers)) return "";
  std::string text = "refusing to listen on " + (e.host.empty() ? "every address" : e.host) + " " +
                     Missing(e) +
                     ": it is reachable from other machines, and anyone who reaches it could "
                     "read the customers' data and send orders";
  text += e.tls ? ".\n" : ", all of it (passwords included) readable on the way.\n";
  if (!e.tls)
    text +=
        "  - TLS: give --tls-cert FILE --tls-key FILE (PEM; the README shows how to make "
        "them).\n";
  if (!e.callers)
    text += "  - callers: set USUARIOS=callers.txt in section [SERVICO] of " + e.ini_path +
            ", then add each shop with `ecommerce_qk caller add NAME` (it reads the password "
            "from standard input).\n";
  text +=
      "Or listen on 127.0.0.1 (behind a proxy that does both), or give --insecure to serve "
      "like this anyway.";
  return text;
}

std::string InsecureWarning(const Exposure& e) {
  if (e.loopback || (e.tls && e.callers)) return "";
  return "warning: --insecure: serving on " + (e.host.empty() ? "every address" : e.host) + " " +
         Missing(e) + "; anyone who reaches it can " +
         (e.callers ? "read the callers' passwords and the answers on the way"
                    : "call every operation");
}

}  // namespace qk::host
