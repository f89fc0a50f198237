// A thread's thread_local objects with destructors (the shelves of
// base/recycled.h, the parser's page cache, kept texts and lists) are
// destroyed when it ends while its other thread_local objects are still
// there: a destructor may reach another thread's-own object, as the shelves
// do when what they free gives its room back.
//
// POSIX: the C library's order. Windows (the C++ runtime's thread_local
// storage is emulated with winpthreads keys, whose destructors run in the
// order the keys were made): the C++ runtime's list of thread_local
// destructors is made at start-up, before any thread_local is touched, so
// that it runs before the storage of the thread's objects is freed.
#pragma once

namespace qk::platform {

// True. Objects that need the order above call it when a thread makes them,
// which also links the Windows side, acting at start-up, into the program.
bool ThreadLocalsOrdered();

}  // namespace qk::platform
