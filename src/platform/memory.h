// What the allocator knows of a block it handed out.
#pragma once

#include <cstddef>

namespace qk::platform {

// The bytes usable in `block`, a live block of std::malloc: at least the size
// asked for, often more.
size_t UsableSize(void* block);

}  // namespace qk::platform
