#include "platform/file_lock.h"

#include <windows.h>

#include <stdexcept>
#include "platform/wide_windows.h"

namespace qk::platform {
namespace {

}  // namespace

FileLock::FileLock(const std::string& path) {
  // The lock file holds nothing: it keeps the folder's access list.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr);
  OVERLAPPED whole{};
  if (file == INVALID_HANDLE_VALUE || !LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
    const DWORD code = GetLastError();
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    throw std::runtime_error("cannot lock " + path + ": error " + std::to_string(code));
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

FileLock::~FileLock() {
  // Closing the handle lets the lock go.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace qk::platform
