// UTF-8 text as Windows' wide (UTF-16) functions take it. For the *_windows.cc
// files only: it brings <windows.h>.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qk::platform {

inline std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

}  // namespace qk::platform
