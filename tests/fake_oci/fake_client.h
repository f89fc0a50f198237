// Controls of the fake client library that the tests reach through the
// backend's own loader (see fake_oci.cc).
#pragma once

#include <string>

#include "db/oracle/oci_library.h"

namespace qk::db::oracle::fake {

// Every call the fake logged since the last Reset().
inline std::string Log() {
  const auto log = reinterpret_cast<const char* (*)()>(OciLibrary::Get().Symbol("fake_oci_log"));
  return log ? log() : "(not the fake client)";
}

inline void Reset() {
  const auto reset = reinterpret_cast<void (*)()>(OciLibrary::Get().Symbol("fake_oci_reset"));
  if (reset) reset();
}

// The database restarts: sessions logged on before fail their next call with
// ORA-03113 and every later one with ORA-03114; new logons work.
inline void RestartDatabase() {
  const auto restart = reinterpret_cast<void (*)()>(OciLibrary::Get().Symbol("fake_oci_restart"));
  if (restart) restart();
}

}  // namespace qk::db::oracle::fake
