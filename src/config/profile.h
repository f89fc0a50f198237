// The profile (INI) reader and writer with the rules of the operating
// system's profile functions that the start-up file was written for:
//  - section and key names are matched without regard to (ASCII) case, with
//    blanks around them ignored; the first matching section and, inside it,
//    the first matching key win;
//  - blanks around a value are dropped, then one pair of enclosing quotation
//    marks (double or single, the same at both ends);
//  - a value is cut to its first 2047 characters;
//  - a missing section or key reads as the default.
// Lines end with CR LF, LF or CR; a UTF-8 byte order mark is skipped.
#pragma once

#include <string>
#include <string_view>

namespace qk::config {

inline constexpr size_t kProfileValueMax = 2047;

std::string ReadProfileString(std::string_view text, std::string_view section,
                              std::string_view key, std::string_view def);

// True when the value of `key` in `section` is longer than the reader keeps:
// for settings whose meaning a cut would change (an address list, a folder),
// which then fail closed instead of being read cut.
bool ProfileValueTooLong(std::string_view text, std::string_view section, std::string_view key);

// `text` with `key` in `section` set to `value`: the first matching key line
// is rewritten, else the key is appended to the section, else the section is
// appended. Lines are written with CR LF.
std::string WriteProfileString(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value);

}  // namespace qk::config
