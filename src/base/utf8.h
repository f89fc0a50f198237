// UTF-8 validity as RFC 3629 defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qk {

// Length of the well-formed sequence that starts at s[i] (1 to 4), or 0 when
// the bytes there are not one.
size_t utf8_sequence_length(std::string_view s, size_t i);

// Bytes to skip at s[i] when no well-formed sequence starts there: the longest
// start of a sequence that could still have been valid, at least 1. Each such
// piece stands for one replacement character, as the Unicode standard advises.
size_t utf8_bad_sequence_length(std::string_view s, size_t i);

bool is_valid_utf8(std::string_view s);

// The replacement character U+FFFD in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace qk
