// Objects and room that every request needs afresh (its state between the
// server's calls, the holder of its answer, its result and connection
// objects, the room of its texts), kept by each thread for its next request
// instead of being freed: taking one from the thread's shelf costs no
// allocation. An object may be given back on any thread, and goes to that
// thread's shelf; a shelf keeps a bounded number, frees them when its thread
// ends (before the thread's other thread_local objects: platform/thread_exit.h),
// and takes nothing more once its thread is ending.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/thread_exit.h"

namespace qk {

template <class T, size_t kKept = 128>
class Recycled {
 public:
  // A default-constructed object, or one given back as such.
  static T* Take() {
    Shelf& shelf = ShelfOfThread();
    if (shelf.objects.empty()) return new T;
    T* object = shelf.objects.back().release();
    shelf.objects.pop_back();
    return object;
  }

  // `object` must be as Take returns it (its owner has emptied it).
  static void Give(T* object) noexcept {
    Shelf& shelf = ShelfOfThread();
    std::vector<std::unique_ptr<T>>& objects = shelf.objects;
    if (shelf.closed) {
      delete object;
      return;
    }
    if (objects.size() == objects.capacity()) {
      bool room = objects.size() < kKept;
      try {
        if (room) objects.reserve(kKept);
      } catch (...) {
        room = false;
      }
      if (!room) {
        delete object;
        return;
      }
    }
    objects.emplace_back(object);  // within the room reserved: cannot throw
  }

 private:
  struct Shelf {
    Shelf() { platform::ThreadLocalsOrdered(); }
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    ~Shelf() {
      objects.clear();
      closed = true;
    }
    std::vector<std::unique_ptr<T>> objects;
    bool closed = false;  // the thread is ending
  };
  static Shelf& ShelfOfThread() {
    thread_local Shelf shelf;
    return shelf;
  }
};

// Room for one T, as Recycled keeps it.
template <class T>
struct RoomFor {
  alignas(T) unsigned char bytes[sizeof(T)];
};

// Objects made in room that the thread keeps (Recycled): New constructs one
// in place from what `make` returns, so a function's result lands there
// without being moved; Delete destroys it and gives its room back.
template <class T>
class InRecycledRoom {
 public:
  template <class Make>
  static T* New(Make&& make) {
    RoomFor<T>* room = Recycled<RoomFor<T>>::Take();
    try {
      return ::new (room->bytes) T(make());
    } catch (...) {
      Recycled<RoomFor<T>>::Give(room);
      throw;
    }
  }

  static void Delete(T* object) noexcept {
    object->~T();
    Recycled<RoomFor<T>>::Give(reinterpret_cast<RoomFor<T>*>(object));
  }
};

// An allocator for std::allocate_shared whose single-object blocks come from
// the room the thread keeps (Recycled): an object made afresh for each call,
// with its shared count, costs no allocation. Larger blocks are the heap's.
template <class T>
struct RecyclingAllocator {
  using value_type = T;

  RecyclingAllocator() = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n != 1) return std::allocator<T>().allocate(n);
    return reinterpret_cast<T*>(Recycled<RoomFor<T>>::Take()->bytes);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n != 1) return std::allocator<T>().deallocate(p, n);
    Recycled<RoomFor<T>>::Give(reinterpret_cast<RoomFor<T>*>(p));
  }

  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept {
    return true;
  }
};

// `std::make_shared<T>(args…)` in room the thread keeps.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycledShared(Args&&... args) {
  return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<Args>(args)...);
}

// Values whose room (a string's or a vector's capacity) the thread keeps for
// its next use: Take gives an empty value, with room when one was given back;
// Give empties the value and keeps it, up to `kKept` of them and none whose
// room exceeds `kMaxBytes`. `Tag` keeps apart the shelves of values of one
// type used for different things.
template <class T, class Tag = T, size_t kKept = 8, size_t kMaxBytes = 64 * 1024>
class Spare {
 public:
  static T Take() noexcept {
    Shelf& shelf = ShelfOfThread();
    if (shelf.count == 0) return T();
    return std::move(shelf.values[--shelf.count]);
  }

  static void Give(T&& value) noexcept {
    Shelf& shelf = ShelfOfThread();
    if (shelf.closed || shelf.count == kKept || value.capacity() == 0 ||
        value.capacity() > kMaxBytes / sizeof(typename T::value_type))
      return;
    value.clear();
    shelf.values[shelf.count++] = std::move(value);
  }

 private:
  struct Shelf {
    Shelf() { platform::ThreadLocalsOrdered(); }
    Shelf(const Shelf&) = delete;
    Shelf& operator=(const Shelf&) = delete;
    ~Shelf() {
      count = 0;
      closed = true;
    }
    std::array<T, kKept> values;
    size_t count = 0;
    bool closed = false;  // the thread is ending
  };
  static Shelf& ShelfOfThread() {
    thread_local Shelf shelf;
    return shelf;
  }
};

}  // namespace qk
