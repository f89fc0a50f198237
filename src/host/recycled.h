// Objects that every request needs afresh (its state between the server's
// calls, the holder of its answer), kept by each thread for its next request
// instead of being freed: taking one from the thread's shelf costs no
// allocation. An object may be given back on any thread, and goes to that
// thread's shelf; a shelf keeps at most `kKept` objects, and frees them when
// its thread ends.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace qk::host {

template <class T, size_t kKept = 128>
class Recycled {
 public:
  // A default-constructed object, or one given back as such.
  static T* Take() {
    std::vector<std::unique_ptr<T>>& shelf = Shelf();
    if (shelf.empty()) return new T;
    T* object = shelf.back().release();
    shelf.pop_back();
    return object;
  }

  // `object` must be as Take returns it (its owner has emptied it).
  static void Give(T* object) noexcept {
    std::vector<std::unique_ptr<T>>& shelf = Shelf();
    if (shelf.size() == shelf.capacity()) {
      bool room = shelf.size() < kKept;
      try {
        if (room) shelf.reserve(kKept);
      } catch (...) {
        room = false;
      }
      if (!room) {
        delete object;
        return;
      }
    }
    shelf.emplace_back(object);  // within the room reserved: cannot throw
  }

 private:
  static std::vector<std::unique_ptr<T>>& Shelf() {
    thread_local std::vector<std::unique_ptr<T>> shelf;
    return shelf;
  }
};

// Objects made in room that the thread keeps (Recycled): New constructs one
// in place from what `make` returns, so a function's result lands there
// without being moved; Delete destroys it and gives its room back.
template <class T>
class InRecycledRoom {
 public:
  template <class Make>
  static T* New(Make&& make) {
    Room* room = Recycled<Room>::Take();
    try {
      return ::new (room->bytes) T(make());
    } catch (...) {
      Recycled<Room>::Give(room);
      throw;
    }
  }

  static void Delete(T* object) noexcept {
    object->~T();
    Recycled<Room>::Give(reinterpret_cast<Room*>(object));
  }

 private:
  struct Room {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
};

}  // namespace qk::host
