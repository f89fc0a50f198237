// The certificate and private key `serve` speaks TLS with, read from PEM
// files and checked before the server starts, so that a wrong file is told
// by name instead of by a failing handshake. The Windows build has no TLS:
// there the web server in front speaks it.
#pragma once

#include <string>

namespace qk::host {

struct TlsFiles {
  std::string cert_pem;  // the certificate, then any intermediate ones
  std::string key_pem;   // an unencrypted private key
};

// Throws std::runtime_error naming the file and what is wrong with it: not
// readable, not PEM, a key that is not the certificate's. `warning` is set
// when the certificate is expired or not yet valid (it still starts).
// Without TLS in this build it throws std::runtime_error saying so and what
// to do instead.
TlsFiles LoadTlsFiles(const std::string& cert_path, const std::string& key_path,
                      std::string* warning);

// Whether this build of `serve` can speak TLS (where it cannot, LoadTlsFiles
// says what to do instead: kNoTlsAdvice of access/exposure.h).
bool TlsAvailable();

}  // namespace qk::host
