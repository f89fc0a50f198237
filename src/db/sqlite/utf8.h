// UTF-8 to code points and back, for the character-wise Oracle functions.
#pragma once

#include <string>
#include <string_view>

namespace qk::db::sqlite {

// A byte that does not start a valid sequence is taken as the Latin-1
// character of the same value.
std::u32string Utf8Decode(std::string_view s);
std::string Utf8Encode(std::u32string_view s);

}  // namespace qk::db::sqlite
