// Where the running executable lives: the start-up file, the spool folder
// and relative database paths are found beside it.
#pragma once

#include <string>

namespace qk::host {

// Real path of the running executable (symbolic links resolved).
std::string ExecutablePath();
// Its folder, without a trailing "/".
std::string ExecutableDir();
// Its file name without folder and extension: the service's name.
std::string ServiceName();

}  // namespace qk::host
