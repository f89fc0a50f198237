/*
 * Empty POSIX build of the handle preparation step.
 */
#include "fastcgi/manager_handles.h"

namespace qk::fastcgi {

void PrepareManagerHandles() {}

}  // namespace qk::fastcgi
