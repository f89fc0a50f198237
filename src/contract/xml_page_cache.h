// The XML parser's memory, kept per thread between documents.
//
// The parser takes its nodes from pages of 32 KiB, at least one per document:
// allocating and freeing such a block for every request costs more than the
// parse of a small envelope (freeing it merges it with the heap's top and
// makes the allocator tidy its small free lists). Once installed, a thread
// keeps the last page it freed and hands it to its next document.
//
// Every block still comes from malloc and may be freed with free, so blocks
// allocated before the cache was installed, or on another thread, are freed
// as usual.
#pragma once

namespace qk {

// Makes the parser allocate through the cache. Process-wide; call before
// other threads start (it is installed when the program starts).
void InstallXmlPageCache();

}  // namespace qk
