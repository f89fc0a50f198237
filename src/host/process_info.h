// Where the running executable lives: the start-up file, the spool folder
// and relative database paths are found beside it.
#pragma once

#include <string>

namespace qk::host {

// Real path of the running executable (symbolic links resolved), in UTF-8.
std::string ExecutablePath();
// Its folder, without a trailing separator ("/" or "C:\" only for a root).
std::string ExecutableDir();
// Its file name without folder and extension: the service's name
// ("ecommerce_qk" for ecommerce_qk and for ecommerce_qk.exe).
std::string ServiceName();

// The same for a given path (what the three above apply to the executable's).
std::string DirOfPath(const std::string& path);
std::string NameOfPath(const std::string& path);

}  // namespace qk::host
