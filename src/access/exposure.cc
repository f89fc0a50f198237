/*
 * Decides whether serve may listen as asked, and words the refusal or the --insecure warning.
 * Listening passes without complaint on a loopback-only host, or elsewhere only with both TLS and
 * callers. LoopbackOnly resolves the host to listening addresses and requires each of them to be
 * loopback. RefusalToListen and InsecureWarning share WhatIsMissing and return "" in exactly the
 * same cases.
 */
#include "access/exposure.h"

#include <stdexcept>
#include <vector>

#include "access/address_list.h"
#include "platform/net.h"

namespace qk::host {
namespace {

// What is missing, as "without TLS and without callers".
std::string WhatIsMissing(const Exposure& e) {
  if (!e.tls && !e.callers) return "without TLS and without callers";
  return !e.tls ? "without TLS" : "without callers";
}

}  // namespace

bool LoopbackOnly(const std::string& host) {
  // An empty host means every address, which is never loopback only.
  if (host.empty()) return false;
  std::string reason;
  const std::vector<platform::SocketAddress> found = platform::ResolveToListen(host, 0, &reason);
  // An unresolvable host is an error rather than a guess either way.
  if (found.empty()) throw std::runtime_error("cannot resolve " + host + ": " + reason);
  for (const platform::SocketAddress& a : found) {
    const std::optional<IpAddress> address = AddressOf(a.get());
    // An address that AddressOf cannot turn into an IpAddress counts as not loopback, so one such
    // address refuses the whole host.
    if (!address || !IsLoopback(*address)) return false;
  }
  return true;
}

std::string RefusalToListen(const Exposure& e) {
  if (e.loopback || (e.tls && e.callers)) return "";
  std::string text = "refusing to listen on " + (e.host.empty() ? "every address" : e.host) + " " +
                     WhatIsMissing(e) +
                     ": it is reachable from other machines, and anyone who reaches it could "
                     "read the customers' data and send orders";
  // Without TLS, the refusal adds that the traffic, passwords included, travels readable.
  text += e.tls ? ".\n" : ", all of it (passwords included) readable on the way.\n";
  // The TLS advice depends on whether this build can speak TLS: certificate options if it can,
  // kNoTlsAdvice if it cannot.
  if (!e.tls && e.tls_possible)
    text +=
        "  - TLS: give --tls-cert FILE --tls-key FILE (PEM; the README shows how to make "
        "them).\n";
  else if (!e.tls)
    text += "  - TLS: " + std::string(kNoTlsAdvice) + "\n";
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
         WhatIsMissing(e) + "; anyone who reaches it can " +
         (e.callers ? "read the callers' passwords and the answers on the way"
                    : "call every operation");
}

}  // namespace qk::host
