/*
 * Windows version, answered by the C runtime's _msize for the block.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace qk::platform {

size_t UsableSize(void* block) { return _msize(block); }

}  // namespace qk::platform
