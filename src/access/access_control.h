// Who may call `serve`, decided for every request before it is routed:
//  1. the address allow-list ([SERVICO] PERMITIR=), when given: any other
//     address gets 403;
//  2. HTTP Basic callers, when the start-up file names a callers file
//     ([SERVICO] USUARIOS=, relative to the executable's folder unless
//     absolute): the SOAP route always needs a caller's credential; the WSDL,
//     the WSDL list, the inspection document and the information page need
//     one unless [SERVICO] DESCRICAO_PUBLICA=SIM. A missing or wrong
//     credential gets 401 with a Basic challenge and nothing runs.
// The start-up file and the callers file are read like the start-up file is
// for every call (a change takes effect on the next call), through snapshots
// that are read again only when the file changes. Settings that cannot be
// read refuse every request (500) and say why on standard error.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "access/address_list.h"
#include "access/callers.h"
#include "access/failure_throttle.h"
#include "access/file_snapshot.h"
#include "access/refusal.h"
#include "contract/http_types.h"

namespace qk::host {

// The access part of the start-up file's [SERVICO] section.
struct AccessSettings {
  std::string callers_file;  // absolute path; "" when no callers are configured
  AddressList allowed;       // empty: every address
  bool public_descriptions = false;
  // [SERVICO] PROXIES_CONFIAVEIS=: proxies in front whose X-Forwarded-For is
  // believed. For a request from one of them the failure throttle counts
  // the address the proxy saw (the header's last entry, the one the proxy
  // appended) instead of the proxy's own, so that one failing shop does not
  // hold back the others. The allow-list still judges the peer.
  AddressList proxies;
};

// Throws std::invalid_argument naming the key whose value is wrong.
AccessSettings ParseAccessSettings(std::string_view ini_text, const std::string& exe_dir);

// The name and password of an "Authorization: Basic …" header; nullopt when
// the header is absent, of another scheme or malformed.
struct BasicCredential {
  std::string name;
  std::string password;
};
std::optional<BasicCredential> ParseBasicAuthorization(const char* header);

struct AccessRequest {
  std::string_view method;
  std::string_view path;
  const sockaddr* peer = nullptr;
  const char* authorization = nullptr;  // the header, or null
  const char* forwarded_for = nullptr;  // the last X-Forwarded-For header, or null
  bool waited = false;                  // the wait owed by the address was served
};

struct AccessVerdict {
  enum class Kind { kAllow, kRefuse, kWait };
  Kind kind = Kind::kAllow;
  std::string caller;                          // kAllow: the caller checked, if any
  HttpResponse refusal;                        // kRefuse
  RefusalReason reason{};                      // kRefuse: why
  std::chrono::steady_clock::duration wait{};  // kWait: hold, then check again with `waited`
};

class AccessControl {
 public:
  struct Options {
    std::string exe_dir;  // where the start-up file is
    std::string realm;    // the Basic realm: the service's name
    // Set when listening beyond this machine without --insecure: then a
    // start-up file that names no callers refuses every request (503)
    // instead of serving everyone.
    bool callers_required = false;
    FailureThrottle::Options throttle;
  };

  explicit AccessControl(Options options);

  // Thread-safe.
  AccessVerdict Check(const AccessRequest& request);

  // The settings as the start-up file gives them now (for the start-up
  // checks of serve). Throws what reading them throws.
  std::shared_ptr<const AccessSettings> Settings();
  // The callers file named by the settings, parsed. Throws when it cannot be
  // read or is malformed.
  std::shared_ptr<const CallerTable> Callers(const std::string& path);

 private:
  AccessVerdict Refuse(RefusalReason reason, std::string text) const;

  const Options options_;
  const std::string ini_path_;  // the start-up file
  FileSnapshot<AccessSettings> settings_;
  FileSnapshot<CallerTable> callers_;
  FailureThrottle throttle_;
};

}  // namespace qk::host
