/*
 * Gives the fixed dump folder, whatever exe_dir holds.
 */
#include "config/spool_folder.h"

namespace qk::config {

std::string DefaultSpoolFolder(const std::string&) { return "C:\\KELVORA\\SPOOL\\"; }

}  // namespace qk::config
