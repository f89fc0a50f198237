/*
 * On POSIX the C library already runs the destructors in the needed order, so there is nothing to
 * set up.
 */
#include "platform/thread_exit.h"

namespace qk::platform {

bool ThreadLocalsOrdered() { return true; }

}  // namespace qk::platform
