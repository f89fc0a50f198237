// Files as the operating system keeps them: what tells one version of a file
// from another, whole reads, and the unnamed temporary files that hold the
// far end of a long answer, read and written at given positions.
//
// Errors are errno values (ENOENT, EACCES, ENOSPC, …) on every platform, so
// that callers word them with std::strerror alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qk::platform {

// What the file system says of a path. `device` and `inode` name the file
// (on Windows the volume's serial number and the file index); the times are
// nanoseconds since 1970-01-01 UTC (on Windows to 100 ns; `ctime_ns` is the
// last change of the file's data or attributes where the system keeps one,
// else 0).
struct FileInfo {
  bool regular = false;  // a regular file, not a folder or a device
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
};

// 0 and `info` filled, or the errno of the failure (ENOENT for no file).
// Symbolic links are followed.
int StatFile(const std::string& path, FileInfo* info);

// The whole content of the file at `path` into `text`: 0, or an errno, with
// `opened` telling whether the file could be opened before the failure.
int ReadWholeFile(const std::string& path, std::string* text, bool* opened);

// Creates `path` as a new empty file: 0, EEXIST when anything is there
// already (also when another process creates it at the same time), or
// another errno.
int CreateNewFile(const std::string& path);

// A new read/write file with no name left on disk (or one the system
// removes when the file is closed, however the process ends), in $TMPDIR
// when it is set, else the system's temporary folder. -1 and `error` saying
// why when none can be made.
int CreateTemporaryFile(std::string* error);

// As pread/pwrite/write: the bytes moved (0 at the end of the file for a
// read), or -1 with errno set.
int64_t ReadAt(int fd, void* buf, size_t n, uint64_t offset);
int64_t WriteAt(int fd, const void* data, size_t n, uint64_t offset);
int64_t Write(int fd, const void* data, size_t n);
// Cuts the file to `size` bytes; false with errno set on failure.
bool Truncate(int fd, uint64_t size);
void Close(int fd);

// Sends up to `n` bytes of `in` from `*offset` to `out` inside the kernel
// and advances `*offset` (sendfile). -1 with errno EINVAL or ENOSYS when the
// system cannot for these files (the caller copies through a buffer).
int64_t SendFile(int out, int in, uint64_t* offset, size_t n);

}  // namespace qk::platform
