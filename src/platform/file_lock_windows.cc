#include "platform/file_lock.h"

#include <windows.h>

#include <stdexcept>

#include "platform/wide_windows.h"

namespace qk::platform {

FileLock::FileLock(const std::string& path) {
  // The lock file holds nothing: it keeps the folder's access list. A
  // reparse point (a symbolic link, a junction) in its place is opened
  // itself, not followed, and refused.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  std::string reason;
  BY_HANDLE_FILE_INFORMATION info{};
  OVERLAPPED whole{};
  if (file == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(file, &info)) {
    reason = "error " + std::to_string(GetLastError());
  } else if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
    reason = "it is a link or a folder, not a file";
  } else if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    reason = "error " + std::to_string(GetLastError());
  }
  if (!reason.empty()) {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    throw std::runtime_error("cannot lock " + path + ": " + reason);
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  // Closing the handle lets the lock go.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace qk::platform
