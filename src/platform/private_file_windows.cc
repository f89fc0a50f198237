/*
 * Replaces a private file on Windows: OwnerOnly builds a protected access list for the running
 * account, a temporary file gets it at creation, and the file is written, flushed and moved over
 * the target. Reason turns Win32 error codes into text for the thrown messages. ReadableByOthers
 * scans a file's access list for allow entries that grant reading to broad groups.
 */
#include "platform/private_file.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <utility>
#include <stdexcept>
#include "platform/wide_windows.h"

namespace qk::platform {
namespace {

// Gets the system's text for the code, strips trailing newlines, carriage returns and periods, and
// falls back to "error N" when no text comes back.
std::string Reason(DWORD code) {
  char text[256] = "";
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, text, sizeof text, nullptr);
  std::string out(text, n);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
    out.pop_back();
  return out.empty() ? "error " + std::to_string(code) : out;
}

// A protected access list (nothing inherited from the folder) that gives
// the account running the process full control and nobody else anything.
// Null when it cannot be made.
PSECURITY_DESCRIPTOR OwnerOnly() {
  HANDLE token = nullptr;
  // The SID is that of the token's user, read into a 256-byte buffer.
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  unsigned char buffer[256];
  DWORD size = 0;
  const bool got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
  CloseHandle(token);
  if (!got) return nullptr;
  wchar_t* sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid))
    return nullptr;
  // In this SDDL, D:P is a protected DACL and A;;FA grants full file access to the one SID. The
  // caller frees the descriptor with LocalFree.
  const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

}  // namespace

void ReplacePrivateFile(const std::string& path, const std::string& text) {
  const auto fail = [&path](const std::string& what, DWORD code) {
    return std::runtime_error("cannot write " + path + ": " + what + ": " + Reason(code));
  };
  PSECURITY_DESCRIPTOR descriptor = OwnerOnly();
  if (!descriptor) throw fail("cannot make an owner-only access list", GetLastError());
  SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
  const std::wstring target = Wide(path);
  const std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                            std::to_wstring(GetTickCount64()) + L".tmp";
  // The access list applies from the moment of creation. CREATE_NEW refuses an existing name, and
  // share mode 0 keeps others out while writing.
  const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  // The error is read at once, before LocalFree can overwrite it.
  const DWORD created = GetLastError();
  LocalFree(descriptor);
  if (file == INVALID_HANDLE_VALUE) throw fail("cannot create a temporary file beside it", created);
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    DWORD n = 0;
    // Chunks of at most 1 GiB fit a DWORD; a zero-byte write ends the loop as a failure.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
    ok = WriteFile(file, text.data() + done, chunk, &n, nullptr) && n > 0;
    done += n;
  }
  ok = ok && FlushFileBuffers(file);
  DWORD code = ok ? 0 : GetLastError();
  CloseHandle(file);
  // The file keeps its own access list when moved within the volume.
  if (ok && !MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    code = GetLastError();
  }
  if (!ok) {
    // On any failure the temporary file is deleted, so only the old target remains.
    DeleteFileW(temp.c_str());
    throw fail("the old file is kept", code);
  }
}

const char* MakePrivateAdvice() {
  return "icacls FILE /inheritance:r /grant:r ACCOUNT:F, ACCOUNT being the service's";
}

std::string ReadableByOthers(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // If the security information cannot be read, the result is "", the same as when nobody else may
  // read.
  if (GetNamedSecurityInfoW(Wide(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS)
    return "";
  // The groups that stand for every account of the machine or the domain.
  const std::pair<WELL_KNOWN_SID_TYPE, const char*> groups[] = {
      {WinWorldSid, "Everyone"},
      {WinAuthenticatedUserSid, "Authenticated Users"},
      {WinBuiltinUsersSid, "Users"},
      {WinBuiltinGuestsSid, "Guests"},
      {WinAnonymousSid, "Anonymous"}};
  std::string who;
  // A null DACL grants everyone full access.
  if (!dacl) who = "Everyone (no access list)";
  for (DWORD i = 0; dacl && who.empty() && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    // Only allow entries count; deny and other entry types are skipped.
    if (!GetAce(dacl, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
      continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // Any of these read rights counts as reading.
    if (!(allowed->Mask & (FILE_READ_DATA | GENERIC_READ | GENERIC_ALL))) continue;
    const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    for (const auto& [type, name] : groups) {
      unsigned char known[SECURITY_MAX_SID_SIZE];
      DWORD size = sizeof known;
      // A null domain is enough for these groups. The first group that matches ends the scan.
      if (CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known)) {
        who = name;
        break;
      }
    }
  }
  // The DACL lives inside the descriptor, so freeing the descriptor frees both.
  LocalFree(descriptor);
  return who.empty() ? "" : "its access list lets " + who + " read it";
}

}  // namespace qk::platform
