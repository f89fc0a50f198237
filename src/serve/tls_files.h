// The certificate and private key `serve` speaks TLS with, read from PEM
// files and checked before the server starts, so that a wrong file is told
// by name instead of by a failing handshake.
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
TlsFiles LoadTlsFiles(const std::string& cert_path, const std::string& key_path,
                      std::string* warning);

}  // namespace qk::host
