/*
 * Replaces a private file by writing a mkstemp file beside the target, setting its mode and owner,
 * syncing it and renaming it over the target, then syncing the folder. ReadableByOthers judges a
 * file from its mode bits with stat.
 */
#include "platform/private_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace qk::platform {

void ReplacePrivateFile(const std::string& path, const std::string& text) {
  const auto fail = [&path](const std::string& what) {
    return std::runtime_error("cannot write " + path + ": " + what + ": " + std::strerror(errno));
  };
  // The temporary file sits in the target's folder, so the rename stays within one file system;
  // mkstemp replaces the XXXXXX.
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());  // created with mode 0600
  if (fd < 0) throw fail("cannot create a temporary file beside it");
  // fchmod sets 0600 explicitly, whatever mode the file was created with.
  bool ok = fchmod(fd, 0600) == 0;
  struct stat old;
  // Ownership is copied only when an existing file belongs to another user or group. Without the
  // privilege, EPERM is accepted and the file stays ours.
  if (ok && stat(path.c_str(), &old) == 0 && (old.st_uid != geteuid() || old.st_gid != getegid()))
    ok = fchown(fd, old.st_uid, old.st_gid) == 0 || errno == EPERM;  // not ours to give away
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write returning 0 counts as a failure, which ends the loop instead of spinning.
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  const int saved = errno;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    // The reason reported is errno from the failing step, else the value saved before close. It is
    // set again after unlink, which may change errno.
    const int reason = errno ? errno : saved;
    unlink(temp.c_str());
    errno = reason;
    throw fail("the old file is kept");
  }
  // Make the rename itself durable.
  const size_t slash = path.rfind('/');
  // Examples: /etc/qk/callers syncs /etc/qk, /callers syncs /, and callers syncs the current
  // folder. Errors here are ignored, since the new file is already in place.
  const std::string dir = slash == std::string::npos ? "."
                          : slash == 0               ? "/"
                                                     : path.substr(0, slash);
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
}

const char* MakePrivateAdvice() { return "chmod 600"; }

std::string ReadableByOthers(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || (st.st_mode & (S_IRGRP | S_IROTH)) == 0) return "";
  char mode[16];
  // 07777 keeps the set-id and sticky bits: 0644 prints as "mode 0644" and 04755 as "mode 4755".
  std::snprintf(mode, sizeof mode, "mode %04o", static_cast<unsigned>(st.st_mode & 07777));
  return mode;
}

}  // namespace qk::platform
