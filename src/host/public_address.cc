/*
 * Reads and checks the service's public address. PublicAddress takes the start-up file beside the
 * executable, refuses a value its reader would cut, and passes a non-empty value to
 * ParsePublicAddress. That function splits the value into scheme, authority and path, and checks
 * the port, host and path characters. It returns the value with scheme and authority lower-cased
 * and trailing slashes dropped. Every refusal is std::invalid_argument whose text begins with
 * kKey.
 */
#include "host/public_address.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "config/call_files.h"
#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "config/profile.h"

namespace qk::host {
namespace {

constexpr char kKey[] = "[SERVICO] ENDERECO_PUBLICO";

// ASCII letters and digits only, whatever the locale, unlike std::isalnum.
bool Alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A host name or an IPv4 address, or an IPv6 address in brackets.
bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    // At least two characters between the brackets ("[::]"). Only hex digits, ':' and '.' are
    // checked, not the address's shape.
    if (host.size() < 4 || host.back() != ']') return false;
    for (const char c : host.substr(1, host.size() - 2))
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    return true;
  }
  for (const char c : host)
    if (!Alnum(c) && c != '-' && c != '.') return false;
  return true;
}

bool ValidPath(std::string_view path) {
  // No '?', '#', '&', quote, '<' or blank is allowed, so a query, a fragment or markup in the path
  // is refused.
  constexpr std::string_view kAlso = "-._~!$()*+,;=:@/%";
  for (const char c : path)
    if (!Alnum(c) && kAlso.find(c) == std::string_view::npos) return false;
  return path.empty() || path.front() == '/';
}

}  // namespace

std::string ParsePublicAddress(std::string_view value) {
  const auto bad = [] {
    return std::invalid_argument(std::string(kKey) +
                                 " is not an address of the form scheme://host[:port][/path] "
                                 "(scheme http or https)");
  };
  const size_t colon_slashes = value.find("://");
  if (colon_slashes == std::string_view::npos) throw bad();
  std::string scheme(value.substr(0, colon_slashes));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") throw bad();
  value.remove_prefix(colon_slashes + 3);
  const size_t slash = value.find('/');
  std::string_view authority = value.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : value.substr(slash);
  // The port: digits after the last ':' that is not inside brackets.
  std::string_view host = authority;
  const size_t colon = authority.rfind(':');
  // A ':' with a ']' after it lies inside an IPv6 literal. "[2001:db8::1]:443" has port 443 and
  // "[2001:db8::1]" has none. "[2001:db8::1" takes "1" as its port and leaves a host that
  // ValidHost refuses.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view port = authority.substr(colon + 1);
    unsigned n = 0;
    const auto r = std::from_chars(port.data(), port.data() + port.size(), n);
    // Only all digits from 1 to 65535 pass: an empty port, ":0" and ":65536" are refused.
    if (port.empty() || r.ec != std::errc() || r.ptr != port.data() + port.size() || n == 0 ||
        n > 65535)
      throw bad();
  }
  if (!ValidHost(host) || !ValidPath(path)) throw bad();
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string out = scheme + "://";
  // Only scheme and authority are lower-cased; the path keeps its case ("/Loja").
  for (const char c : authority) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  out += path;
  return out;
}

std::string PublicAddress(const std::string& exe_dir) {
  const config::FileVersion ini = config::ReadForCall(
      config::FileSystem::Default(), config::JoinPath(exe_dir, kArquivoDadosBanco));
  if (!ini.text) return "";
  // A cut address would send shops elsewhere.
  if (config::ProfileValueTooLong(*ini.text, "SERVICO", "ENDERECO_PUBLICO"))
    throw std::invalid_argument(std::string(kKey) + " is longer than the " +
                                std::to_string(config::kProfileValueMax) +
                                " characters the start-up file's reader keeps");
  const std::string value =
      config::ReadProfileString(*ini.text, "SERVICO", "ENDERECO_PUBLICO", "");
  return value.empty() ? "" : ParsePublicAddress(value);
}

}  // namespace qk::host
