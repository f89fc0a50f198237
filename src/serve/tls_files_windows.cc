/*
 * Builds without TLS: LoadTlsFiles always throws, naming both flags with kNoTlsAdvice, and
 * TlsAvailable reports false.
 */
#include "serve/tls_files.h"

#include <stdexcept>

#include "access/exposure.h"

namespace qk::host {

TlsFiles LoadTlsFiles(const std::string&, const std::string&, std::string*) {
  throw std::runtime_error(std::string("--tls-cert and --tls-key cannot be used: ") +
                           kNoTlsAdvice);
}

bool TlsAvailable() { return false; }

}  // namespace qk::host
