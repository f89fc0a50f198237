#include "config/replace_file.h"

#include <aclapi.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "config/file_system.h"
#include "platform/wide_windows.h"

// <windows.h> names a function of its own ReplaceFile.
#undef ReplaceFile

namespace qk::config {
namespace {

using platform::Wide;

// The system's own wording of a Windows error, without its line end.
std::string Reason(DWORD error) {
  char* text = nullptr;
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string reason = n > 0 && text ? std::string(text, n) : "error " + std::to_string(error);
  if (text) LocalFree(text);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                             reason.back() == ' ' || reason.back() == '.'))
    reason.pop_back();
  return reason;
}

[[noreturn]] void Fail(const char* what, const std::string& path, DWORD error) {
  throw EInOutError(std::string(what) + " file \"" + path + "\". " + Reason(error));
}

// A name beside `path` that no other process or thread uses at the same time.
std::wstring TemporaryName(const std::wstring& path) {
  static std::atomic<unsigned> counter{0};
  return path + L".tmp." + std::to_wstring(GetCurrentProcessId()) + L"." +
         std::to_wstring(counter.fetch_add(1));
}

// Gives `temporary` the access list of `path` when that one exists, so that
// a start-up file readable by the service's account alone stays so.
DWORD KeepAccessList(const std::wstring& path, const std::wstring& temporary) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  DWORD error = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &dacl, nullptr, &sd);
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_SUCCESS;
  if (error != ERROR_SUCCESS) return error;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  GetSecurityDescriptorControl(sd, &control, &revision);
  const SECURITY_INFORMATION which =
      DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                  : UNPROTECTED_DACL_SECURITY_INFORMATION);
  std::wstring target = temporary;
  error = SetNamedSecurityInfoW(target.data(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl,
                                nullptr);
  LocalFree(sd);
  return error;
}

// A reader (or a virus scanner) that holds the old file open without
// sharing its deletion makes the move fail for a moment; it is tried again
// for about a second.
bool Transient(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view data) {
  const std::wstring target = Wide(path);
  std::wstring temporary;
  HANDLE h = INVALID_HANDLE_VALUE;
  do {
    temporary = TemporaryName(target);
    h = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  } while (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS);
  if (h == INVALID_HANDLE_VALUE) Fail("Cannot create", path, GetLastError());

  DWORD error = ERROR_SUCCESS;
  for (size_t done = 0; done < data.size() && error == ERROR_SUCCESS;) {
    const size_t left = data.size() - done;
    const DWORD want = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD wrote = 0;
    if (!WriteFile(h, data.data() + done, want, &wrote, nullptr)) error = GetLastError();
    done += wrote;
  }
  if (!CloseHandle(h) && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS) error = KeepAccessList(target, temporary);
  for (int attempt = 0; error == ERROR_SUCCESS; ++attempt) {
    if (MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      break;
    const DWORD failed = GetLastError();
    if (!Transient(failed) || attempt >= 50) {
      error = failed;
      break;
    }
    Sleep(20);
  }
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temporary.c_str());
    Fail("Cannot write", path, error);
  }
}

}  // namespace qk::config
