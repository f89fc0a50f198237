// The service's public address, [SERVICO] ENDERECO_PUBLICO of the start-up
// file: scheme://host[:port][/path], the address shops reach the service at
// (in CGI mode up to the script). When it is set, the WSDL's addresses and
// the inspection document are made from it instead of from the request's
// Host header, which a client chooses (a caching proxy in front could keep
// descriptions made for a forged Host and hand them to every shop).
#pragma once

#include <string>
#include <string_view>

namespace qk::host {

// `value` as the descriptions use it: the scheme and host in lower case, no
// "/" at the end. Throws std::invalid_argument naming the key when it is not
// an http or https address of that form (no query, fragment, user or blank).
std::string ParsePublicAddress(std::string_view value);

// The address that the start-up file in `exe_dir` sets (ParsePublicAddress);
// "" when it sets none or there is no start-up file. Throws
// std::invalid_argument naming the key when its value is not an address or
// is longer than the start-up file's reader keeps.
std::string PublicAddress(const std::string& exe_dir);

}  // namespace qk::host
