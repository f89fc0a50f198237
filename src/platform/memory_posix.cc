/*
 * POSIX version, answered by malloc_usable_size from <malloc.h>.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace qk::platform {

size_t UsableSize(void* block) { return malloc_usable_size(block); }

}  // namespace qk::platform
