/*
 * Picks the first of a few UTF-8 locale names that the C library knows, once, and keeps it for the
 * life of the process.
 */
#include "platform/unicode_case.h"

#include <exception>

namespace qk::platform {

const std::locale& UnicodeLocale() {
  static const std::locale loc = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      try {
        // An unknown name makes std::locale throw, and the loop moves on to the next name.
        return std::locale(name);
      } catch (const std::exception&) {
      }
    }
    return std::locale::classic();
  }();
  return loc;
}

}  // namespace qk::platform
