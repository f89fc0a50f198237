// Comparisons of ASCII texts without regard to letter case, as paths, header
// names, parameter names and type names are compared. Bytes outside ASCII
// compare as they are (no locale is consulted).
#pragma once

#include <cstddef>
#include <string_view>

namespace qk {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// <0, 0 or >0 as `a` sorts before, equal to or after `b`, case ignored.
constexpr int CompareIgnoreCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

constexpr bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoreCase(a, b) == 0;
}

constexpr bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && CompareIgnoreCase(s.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace qk
