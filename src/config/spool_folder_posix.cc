/*
 * Joins "spool" onto exe_dir to give the default dump folder.
 */
#include "config/spool_folder.h"

#include "config/file_system.h"

namespace qk::config {

std::string DefaultSpoolFolder(const std::string& exe_dir) { return JoinPath(exe_dir, "spool"); }

}  // namespace qk::config
