// Files that only their owner's account may read (the callers file holds
// password hashes).
#pragma once

#include <string>

namespace qk::platform {

// Replaces the file at `path` whole with `text`, readable and writable by
// the owner only (mode 0600 on POSIX; on Windows an access list naming only
// the account that runs the process, not inherited from the folder): written
// to a temporary file in the same folder, flushed, then moved over it, so a
// reader sees the old file or the new one and a failure leaves the old one.
// On POSIX an existing file's owner and group are kept when the process may
// set them. Throws std::runtime_error naming the file and the reason.
void ReplacePrivateFile(const std::string& path, const std::string& text);

// How accounts other than its owner's may read the file at `path`, for a
// warning: on POSIX "mode 0644" (the mode as chmod takes it) when its group
// or others may read it; on Windows "its access list lets Users read it"
// when an entry allows reading to a group standing for every account
// (Everyone, Authenticated Users, Users, Guests, Anonymous). "" when none
// may, or when the file cannot be looked at (it is then told elsewhere).
std::string ReadableByOthers(const std::string& path);

// What an administrator does to make a file private, for that warning:
// "chmod 600" on POSIX; on Windows the icacls steps.
const char* MakePrivateAdvice();

}  // namespace qk::platform
