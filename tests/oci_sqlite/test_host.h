// What the library's tests need of the operating system: loading the library
// as a program that only knows OCI would, and the process environment it
// reads its injected faults from.
#pragma once

namespace oci_sqlite_test {

// The library at `path`, or nullptr.
void* OpenLibrary(const char* path);
// An exported function of `library`, or nullptr.
void* LibrarySymbol(void* library, const char* name);

// Sets or removes an environment variable of this process, as the library
// will read it.
void SetEnvironment(const char* name, const char* value);
void UnsetEnvironment(const char* name);

// This process's id, for names of its own.
long ProcessId();

}  // namespace oci_sqlite_test
