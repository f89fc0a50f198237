/*
 * Provides the test host on POSIX: dlopen binding every symbol at load and sharing none with later
 * libraries, dlsym, overwriting setenv, unsetenv and getpid.
 */
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "test_host.h"

namespace oci_sqlite_test {

void* OpenLibrary(const char* path) { return dlopen(path, RTLD_NOW | RTLD_LOCAL); }

void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

void SetEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

void UnsetEnvironment(const char* name) { unsetenv(name); }

long ProcessId() { return static_cast<long>(getpid()); }

}  // namespace oci_sqlite_test
