// Where the parameter-cache dump goes when the start-up file names no
// [SERVICO] SPOOL folder.
#pragma once

#include <string>

namespace qk::config {

// spool/ in `exe_dir` on POSIX; on Windows the fixed folder
// "C:\KELVORA\SPOOL\".
std::string DefaultSpoolFolder(const std::string& exe_dir);

}  // namespace qk::config
