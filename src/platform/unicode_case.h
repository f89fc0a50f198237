// Unicode letter classes and case mappings, for the Oracle text functions of
// the embedded ERP (UPPER, LOWER, REGEXP_REPLACE with [[:alpha:]] and the
// like): a C++ locale whose wchar_t character classes and case mappings
// follow Unicode, for std::wregex and std::ctype<wchar_t>.
//
// POSIX: the C library's UTF-8 locale ("C.UTF-8", else "en_US.UTF-8", else
// the classic one). Windows, whose C++ library has no UTF-8 locale: the
// system's own tables (GetStringTypeW, LCMapStringEx). Characters beyond
// what one wchar_t holds (above U+FFFF on Windows) have no case there.
#pragma once

#include <locale>

namespace qk::platform {

const std::locale& UnicodeLocale();

}  // namespace qk::platform
