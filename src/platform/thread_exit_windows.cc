#include "platform/thread_exit.h"

// The C++ runtime's own registration of a thread_local destructor.
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* dso);
extern "C" void* __dso_handle;

namespace qk::platform {
namespace {

void Nothing(void*) {}

// The first registration makes the runtime's key for the destructor lists.
// Made before any other static object, so before the key of the emulated
// thread_local storage (made at the first thread_local touched): winpthreads
// then runs the destructors of a thread's thread_local objects first, and
// frees their storage after.
struct OrderAtStartUp {
  OrderAtStartUp() { __cxa_thread_atexit(Nothing, nullptr, &__dso_handle); }
};
OrderAtStartUp order_at_start_up __attribute__((init_priority(101)));

}  // namespace

bool ThreadLocalsOrdered() { return true; }

}  // namespace qk::platform
