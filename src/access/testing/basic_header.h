// Tests' HTTP Basic header for "name:password", base64-encoded as callers
// send it.
#pragma once

#include <algorithm>
#include <string>

namespace qk::host::testing {

inline std::string BasicHeader(const std::string& credential) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out = "Basic ";
  // Each group of up to three bytes is packed big-endian into 24 bits, zero-padded. A group of n
  // bytes yields n+1 digits and then '='. For example, a final "ab" gives three digits and one
  // '='.
  for (size_t i = 0; i < credential.size(); i += 3) {
    unsigned bits = 0;
    for (size_t k = 0; k < 3; ++k)
      bits = bits << 8 |
             (i + k < credential.size() ? static_cast<unsigned char>(credential[i + k]) : 0u);
    const size_t digits = std::min<size_t>(credential.size() - i, 3) + 1;
    for (size_t k = 0; k < 4; ++k) out += k < digits ? kDigits[(bits >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

}  // namespace qk::host::testing
