#include <windows.h>

#include <cstdlib>

#include "test_host.h"

namespace oci_sqlite_test {

void* OpenLibrary(const char* path) { return LoadLibraryA(path); }

void* LibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

// Through the C runtime, whose copy of the environment the library's getenv
// reads (both use msvcrt.dll).
void SetEnvironment(const char* name, const char* value) { _putenv_s(name, value); }

void UnsetEnvironment(const char* name) { _putenv_s(name, ""); }

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace oci_sqlite_test
