/*
 * Loads the Oracle client shared library with dlopen and resolves its functions with dlsym. Get
 * builds one instance on its first call and returns it from then on. The constructor walks a list
 * of candidate paths and keeps the first handle that opens. If none opens, handle_ stays null and
 * error_ holds the first loader error and the places searched. Symbol then returns null for every
 * name.
 */
#include "db/oracle/oci_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

namespace qk::db::oracle {
namespace {

// Each folder is tried in this order: the unversioned name first, then the versioned names from
// newest to oldest.
const char* const kNames[] = {"libclntsh.so",      "libclntsh.so.23.1", "libclntsh.so.21.1",
                              "libclntsh.so.19.1", "libclntsh.so.18.1", "libclntsh.so.12.1",
                              "libclntsh.so.11.1"};

}  // namespace

const OciLibrary& OciLibrary::Get() {
  static const OciLibrary library;
  return library;
}

// Search order: QK_ORACLE_LIB_DIR alone when set; else the loader's own rules
// (LD_LIBRARY_PATH, ld.so cache), then $ORACLE_HOME/lib.
OciLibrary::OciLibrary() {
  std::vector<std::string> tries;
  const char* dir = std::getenv("QK_ORACLE_LIB_DIR");
  if (dir && *dir) {
    for (const char* n : kNames) tries.push_back(std::string(dir) + "/" + n);
  } else {
    for (const char* n : kNames) tries.emplace_back(n);
    const char* home = std::getenv("ORACLE_HOME");
    if (home && *home) {
      for (const char* n : kNames) tries.push_back(std::string(home) + "/lib/" + n);
    }
  }
  std::string first_error;
  for (const std::string& name : tries) {
    handle_ = dlopen(name.c_str(), RTLD_LAZY);
    if (handle_) return;
    // Only the first failure goes into the message. dlerror is read right after the failed dlopen
    // because reading it clears the text.
    if (first_error.empty()) {
      const char* e = dlerror();
      first_error = e ? e : "unknown error";
    }
  }
  error_ = "Oracle client library could not be loaded (" + std::to_string(sizeof(void*) * 8) +
           "-bit process): \"" + first_error + "\". Tried " +
           (dir && *dir ? std::string("the folder QK_ORACLE_LIB_DIR=") + dir
                        : std::string("the library search path and $ORACLE_HOME/lib")) +
           " for libclntsh.so. Install Oracle Instant Client (Basic or Basic Light) and set "
           "QK_ORACLE_LIB_DIR or LD_LIBRARY_PATH to its folder.";
}

void* OciLibrary::Symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace qk::db::oracle
