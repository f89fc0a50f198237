/*
 * Windows versions of the file calls in platform/file.h, built on Win32 handles, with every
 * failure reported as an errno value through ErrnoOf. Path calls widen the path with Wide before
 * CreateFileW, and Narrow turns wide text into UTF-8 for error messages. ReadAt, WriteAt, Write,
 * Truncate and Close take C runtime descriptors. CreateTemporaryFile makes such a descriptor by
 * wrapping its handle, and ReadAt and WriteAt unwrap it again with _get_osfhandle.
 */
#include "platform/file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include "platform/wide_windows.h"

namespace qk::platform {
namespace {

// Converts in two passes: the first call, with no buffer, returns the byte count n, and the second
// fills a string of exactly n bytes. Empty input returns early, since a zero length would make the
// first call fail.
std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

// The errno that says what a Windows error code says.
int ErrnoOf(DWORD error) {
  // Every code not listed becomes EIO, so callers can test for ENOENT, EACCES, EEXIST and the
  // others here but learn nothing finer from the rest.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

// 100 ns intervals since 1601-01-01 UTC, as nanoseconds since 1970-01-01.
int64_t UnixNs(int64_t ticks) {
  constexpr int64_t kUnixEpochTicks = 116444736000000000LL;
  // Example: ticks equal to kUnixEpochTicks give 0, one tick more gives 100 ns, and times before
  // 1970 come out negative.
  return (ticks - kUnixEpochTicks) * 100;
}

int64_t Ticks(const FILETIME& t) {
  // FILETIME holds its 64-bit count in two 32-bit halves: high 1 and low 2 give 2^32 + 2 ticks.
  return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

// Returns 0 and fills `info`, or returns an errno value and leaves `info` untouched.
int StatFile(const std::string& path, FileInfo* info) {
  // Opened for its attributes only, sharing everything: a writer or a
  // rename in progress elsewhere is not disturbed. Folders need the backup
  // flag to be opened at all.
  const HANDLE h = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  BY_HANDLE_FILE_INFORMATION by{};
  if (!GetFileInformationByHandle(h, &by)) {
    const int error = ErrnoOf(GetLastError());
    CloseHandle(h);
    return error;
  }
  FILE_BASIC_INFO basic{};
  // ChangeTime comes only from FileBasicInfo, so if that query fails, ctime_ns stays 0 and the
  // call still succeeds.
  const bool has_basic = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
  const DWORD type = GetFileType(h);
  CloseHandle(h);
  // Regular means neither a folder nor a pipe or character device; GetFileType says disk only for
  // ordinary files and folders.
  info->regular = (by.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && type == FILE_TYPE_DISK;
  info->device = by.dwVolumeSerialNumber;
  // The volume serial and the file index together identify the file, as device and inode do on
  // POSIX.
  info->inode = (static_cast<uint64_t>(by.nFileIndexHigh) << 32) | by.nFileIndexLow;
  info->size = static_cast<int64_t>((static_cast<uint64_t>(by.nFileSizeHigh) << 32) |
                                    by.nFileSizeLow);
  info->mtime_ns = UnixNs(Ticks(by.ftLastWriteTime));
  info->ctime_ns = has_basic && basic.ChangeTime.QuadPart != 0 ? UnixNs(basic.ChangeTime.QuadPart)
                                                               : 0;
  return 0;
}

// `opened` tells the caller whether a failure came from opening (false) or from reading after a
// successful open (true).
int ReadWholeFile(const std::string& path, std::string* text, bool* opened) {
  *opened = false;
  // While another process replaces the file (a move over it), opening it is
  // refused for a moment (the old file is pending deletion): tried again for
  // about a second, as the writer does.
  const std::wstring wide = Wide(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0;; ++attempt) {
    h = CreateFileW(wide.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) break;
    const DWORD error = GetLastError();
    // Only access and sharing refusals are retried, and any other error returns at once. Attempts
    // 0 to 50 make 51 opens with 50 sleeps of 20 ms.
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt >= 50)
      return ErrnoOf(error);
    Sleep(20);
  }
  *opened = true;
  // Cleared only after the open succeeds, so a failed open leaves `text` as it was.
  text->clear();
  char buf[8192];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      const int error = ErrnoOf(GetLastError());
      CloseHandle(h);
      return error;
    }
    // A successful read of 0 bytes marks the end of the file.
    if (got == 0) break;
    text->append(buf, got);
  }
  CloseHandle(h);
  return 0;
}

// Creates an empty file that must not exist yet; an existing one gives EEXIST through
// ERROR_FILE_EXISTS. Returns 0 or an errno value.
int CreateNewFile(const std::string& path) {
  const HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ErrnoOf(GetLastError());
  CloseHandle(h);
  return 0;
}

int CreateTemporaryFile(std::string* error) {
  static std::atomic<unsigned> counter{0};
  std::wstring dir;
  wchar_t buf[MAX_PATH + 1];
  DWORD n = GetEnvironmentVariableW(L"TMPDIR", buf, MAX_PATH + 1);
  // Both calls return the length on success but the size needed when the buffer is too small, so n
  // > MAX_PATH counts as a failure, as 0 does.
  if (n == 0 || n > MAX_PATH) n = GetTempPathW(MAX_PATH + 1, buf);
  if (n == 0 || n > MAX_PATH) {
    *error = "cannot find the temporary folder";
    return -1;
  }
  dir.assign(buf, n);
  // A trailing separator is added so the name lands inside the folder.
  if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The counter keeps names apart for threads of one process within the same tick.
    const std::wstring name = dir + L"ecommerce_qk-" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter.fetch_add(1)) + L"-" +
                              std::to_wstring(GetTickCount64()) + L".tmp";
    // Deleted by the system when its last handle closes, also when the
    // process is killed.
    const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                 CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // A taken name moves on to the next counter value; after 100 clashes the loop ends with the
      // error below.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      *error = "cannot make a temporary file in " + Narrow(dir) + ": " +
               std::strerror(ErrnoOf(GetLastError()));
      return -1;
    }
    // On success the descriptor owns the handle, so Close on it closes the handle, which deletes
    // the file.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR | _O_BINARY);
    if (fd < 0) {
      CloseHandle(h);
      *error = "cannot make a temporary file: no descriptor left";
      return -1;
    }
    return fd;
  }
  *error = "cannot make a temporary file in " + Narrow(dir) + ": every name is taken";
  return -1;
}

int64_t ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  // The 64-bit offset is split into halves: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  // At most 1 GiB per call, so the count fits a DWORD; callers loop for larger or short reads.
  const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (!ReadFile(h, buf, want, &got, &at)) {
    // A read at or past the end fails with ERROR_HANDLE_EOF, which is reported as 0 bytes.
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  return got;
}

int64_t WriteAt(int fd, const void* data, size_t n, uint64_t offset) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD done = 0;
  // Same 1 GiB cap as ReadAt; the result can be less than n, so callers loop.
  const DWORD want = n > 0x40000000 ? 0x40000000 : static_cast<DWORD>(n);
  if (!WriteFile(h, data, want, &done, &at)) {
    errno = ErrnoOf(GetLastError());
    return -1;
  }
  return done;
}

int64_t Write(int fd, const void* data, size_t n) {
  // Capped at 1 GiB so the count fits _write's unsigned parameter. Returns the bytes written, or
  // -1 with errno set by the C runtime.
  const unsigned want = n > 0x40000000 ? 0x40000000u : static_cast<unsigned>(n);
  return _write(fd, data, want);
}

bool Truncate(int fd, uint64_t size) {
  const errno_t error = _chsize_s(fd, static_cast<long long>(size));
  // _chsize_s returns its error instead of setting errno, so the error is copied into errno to
  // match the other calls.
  if (error != 0) errno = error;
  return error == 0;
}

void Close(int fd) { _close(fd); }

// Always fails with ENOSYS, so a caller has to copy the data another way.
int64_t SendFile(int, int, uint64_t*, size_t) {
  errno = ENOSYS;
  return -1;
}

}  // namespace qk::platform
