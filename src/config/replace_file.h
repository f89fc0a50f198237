// Writing a file so that readers only ever see a whole one.
#pragma once

#include <string>
#include <string_view>

namespace qk::config {

// Writes `data` to a new file beside `path` and renames it over `path`: a
// reader sees the old content or the new one, never a mix or a cut file, and
// two writers that finish together leave one of their files whole. The new
// file keeps the permissions of the one it replaces. When any
// step fails the temporary file is removed, `path` keeps what it held, and
// EInOutError names `path` and the reason.
//
// No fsync: the files written (the parameter dump, the start-up file) are
// rewritten by the next call, and the rename alone gives readers a whole file.
void ReplaceFile(const std::string& path, std::string_view data);

}  // namespace qk::config
