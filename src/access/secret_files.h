// The files that hold secrets: the start-up file (the database password),
// the callers file (password hashes) and serve's TLS private key. Each should
// be readable by the service's user only; serve and check warn about one
// that other users may read, and go on.
#pragma once

#include <string>
#include <vector>

namespace qk::host {

// One line per secret file that other users may read ("warning: …", naming
// the file, what it holds and its mode). The callers file is the one the
// start-up file beside the executable in `exe_dir` names; `tls_key` is the
// key's path, or "". Files that do not exist or cannot be read are left to
// the checks that read them.
std::vector<std::string> SecretFileWarnings(const std::string& exe_dir, const std::string& tls_key);

}  // namespace qk::host
