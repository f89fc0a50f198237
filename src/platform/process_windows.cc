/*
 * Windows side of the process queries, reading the wide (UTF-16) system functions and turning each
 * result into UTF-8 with Utf8. ExecutablePath asks for the module's file name, then opens that
 * file to learn its final path. Arguments splits the wide command line again, and
 * EnvironmentVariable grows its buffer until the value fits.
 */
#include "platform/process.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>
#include <vector>
#include "platform/wide_windows.h"

namespace qk::platform {
namespace {

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // The first call, with no buffer, returns the byte count needed; the second fills a string of
  // exactly that size. Because the length is given explicitly, no terminating null is counted or
  // written.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

// The module's file name, however long.
std::wstring ModuleFileName() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return std::wstring();
    // When the buffer is too small the name is cut short and the buffer size is returned, so only
    // a count below the size shows that the whole name fit. Otherwise the buffer doubles: 260,
    // 520, 1040 and so on.
    if (n < name.size()) return std::wstring(name.data(), n);
    name.resize(name.size() * 2);
  }
}

// The final path of an existing file: links, junctions and short names
// resolved. "\\?\C:\…" is given back as "C:\…" and "\\?\UNC\server\…" as
// "\\server\…".
std::wstring FinalPath(const std::wstring& path) {
  // Access 0 with FILE_FLAG_BACKUP_SEMANTICS opens the file only to query its path, and a
  // directory would open as well. If the open fails, the module name is returned as it was.
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                                                       FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::vector<wchar_t> final(MAX_PATH);
  DWORD n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED);
  // A buffer that is too small makes the call return the size it needs, null included, so one
  // retry with that size is made.
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(file, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED);
  }
  CloseHandle(file);
  // On success n is the length without the null and lies below the buffer size; 0 or a larger
  // count falls back to the unresolved name.
  if (n == 0 || n >= final.size()) return path;
  std::wstring result(final.data(), n);
  constexpr std::wstring_view kUnc = L"\\\\?\\UNC\\";
  constexpr std::wstring_view kLocal = L"\\\\?\\";
  // The UNC prefix is tested first because it also begins with the local prefix;
  // \\?\UNC\server\share becomes \\server\share.
  if (result.compare(0, kUnc.size(), kUnc) == 0) return L"\\\\" + result.substr(kUnc.size());
  if (result.compare(0, kLocal.size(), kLocal) == 0) return result.substr(kLocal.size());
  return result;
}

}  // namespace

std::string ExecutablePath() {
  const std::wstring name = ModuleFileName();
  return name.empty() ? std::string() : Utf8(FinalPath(name));
}

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // When the wide split gives a different count than argc, the two disagree about the arguments,
  // so argv is returned as given rather than mixed with the wide ones.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::optional<std::string> EnvironmentVariable(const char* name) {
  const std::wstring wide_name = Wide(name);
  std::vector<wchar_t> value(256);
  for (;;) {
    // The error is cleared first so that a zero result can be told apart: ERROR_ENVVAR_NOT_FOUND
    // means unset, and any other zero gives an empty value.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                            static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    // A value that fits gives n without the null, below the size. One that does not fit gives the
    // size needed with the null, so resizing to n lets the next call fit.
    if (n < value.size()) return Utf8(std::wstring_view(value.data(), n));
    value.resize(n);
  }
}

const char* PathSeparators() { return "\\/"; }

}  // namespace qk::platform
