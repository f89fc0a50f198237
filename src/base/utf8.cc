#include "base/utf8.h"

namespace qk {
namespace {

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Checks s[i...] against the table of well-formed byte sequences; returns the
// sequence length when `n` bytes match, otherwise the number of leading bytes
// that did match (negated, so that 0 stays "no sequence at all").
int scan(std::string_view s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = at(0);
  if (b0 < 0x80) return 1;
  int n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong form
    if (b0 == 0xED) hi = 0x9F;  // no surrogate
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;  // no overlong form
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (int k = 1; k < n; ++k) {
    if (i + k >= s.size()) return -k;
    const unsigned char b = at(k);
    const bool ok = k == 1 ? (b >= lo && b <= hi) : continuation(b);
    if (!ok) return -k;
  }
  return n;
}

}  // namespace

size_t utf8_sequence_length(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  const int r = scan(s, i);
  return r > 0 ? static_cast<size_t>(r) : 0;
}

size_t utf8_bad_sequence_length(std::string_view s, size_t i) {
  const int r = scan(s, i);
  return r < 0 ? static_cast<size_t>(-r) : 1;
}

bool is_valid_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = utf8_sequence_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace qk
