#include "contract/xml_page_cache.h"

#include <cstddef>
#include <cstdlib>
#include <pugixml.hpp>

#include "platform/memory.h"
#include "platform/thread_exit.h"

namespace qk {
namespace {

// The parser's pages are 32 KiB plus a small header; larger blocks (a
// document of more than a page's worth in one node) are not kept.
constexpr size_t kSmallestPage = 32 * 1024;
constexpr size_t kLargestPage = 64 * 1024;

struct PageCache {
  PageCache() { platform::ThreadLocalsOrdered(); }
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;
  ~PageCache() {
    std::free(page);
    page = nullptr;
    closed = true;
  }

  void* page = nullptr;  // a free page, usable size within the bounds above
  bool closed = false;   // the thread is ending: keep nothing more
};

thread_local PageCache cache;

void* Allocate(size_t size) {
  if (size >= kSmallestPage && cache.page && platform::UsableSize(cache.page) >= size) {
    void* page = cache.page;
    cache.page = nullptr;
    return page;
  }
  return std::malloc(size);
}

void Deallocate(void* block) {
  if (block && !cache.page && !cache.closed) {
    const size_t size = platform::UsableSize(block);
    if (size >= kSmallestPage && size <= kLargestPage) {
      cache.page = block;
      return;
    }
  }
  std::free(block);
}

}  // namespace

void InstallXmlPageCache() { pugi::set_memory_management_functions(&Allocate, &Deallocate); }

}  // namespace qk
