#include "db/oracle/oci_library.h"

#include <windows.h>

#include <string>
#include <vector>
#include "platform/wide_windows.h"

namespace qk::db::oracle {
namespace {

using platform::Wide;

std::string Narrow(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::string Variable(const wchar_t* name) {
  wchar_t value[32768];
  const DWORD n = GetEnvironmentVariableW(name, value, 32768);
  return n > 0 && n < 32768 ? Narrow(value) : std::string();
}

// The loader's wording of a Windows error, without its line end.
std::string Reason(DWORD error) {
  wchar_t* text = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                     FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason = text ? Narrow(text) : std::string();
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason.empty() ? "error " + std::to_string(error) : reason;
}

}  // namespace

const OciLibrary& OciLibrary::Get() {
  static const OciLibrary library;
  return library;
}

// Search order: QK_ORACLE_LIB_DIR alone when set; else Windows' own rules
// for a DLL (the executable's folder first, then the system folders and the
// PATH), then %ORACLE_HOME%\bin. A DLL named by its full path is loaded with
// its own folder searched for the DLLs it needs (the Instant Client's
// oraociei.dll beside it).
OciLibrary::OciLibrary() {
  struct Try {
    std::wstring name;
    DWORD flags;
  };
  std::vector<Try> tries;
  const std::string dir = Variable(L"QK_ORACLE_LIB_DIR");
  if (!dir.empty()) {
    tries.push_back({Wide(dir) + L"\\oci.dll", LOAD_WITH_ALTERED_SEARCH_PATH});
  } else {
    tries.push_back({L"oci.dll", 0});
    const std::string home = Variable(L"ORACLE_HOME");
    if (!home.empty()) tries.push_back({Wide(home) + L"\\bin\\oci.dll", LOAD_WITH_ALTERED_SEARCH_PATH});
  }
  std::string first_error;
  for (const Try& t : tries) {
    handle_ = reinterpret_cast<void*>(LoadLibraryExW(t.name.c_str(), nullptr, t.flags));
    if (handle_) return;
    if (first_error.empty()) first_error = Reason(GetLastError());
  }
  error_ = "Oracle client library could not be loaded (" + std::to_string(sizeof(void*) * 8) +
           "-bit process): \"" + first_error + "\". Tried " +
           (!dir.empty() ? "the folder QK_ORACLE_LIB_DIR=" + dir
                         : std::string("the executable's folder, the system folders, the PATH "
                                       "and %ORACLE_HOME%\\bin")) +
           " for oci.dll. Install Oracle Instant Client (Basic or Basic Light, 64-bit) and put "
           "its folder on the PATH or in QK_ORACLE_LIB_DIR.";
}

void* OciLibrary::Symbol(const char* name) const {
  return handle_ ? reinterpret_cast<void*>(
                       GetProcAddress(static_cast<HMODULE>(handle_), name))
                 : nullptr;
}

}  // namespace qk::db::oracle
