// The running executable as the operating system knows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qk::platform {

// Full path of the running executable in UTF-8, with symbolic links (and on
// Windows junctions and 8.3 short names) resolved; empty when it cannot be
// found. On Windows the folders are separated by '\' and the path starts
// with a drive letter ("C:\…") or, on a share, with "\\server\share\".
std::string ExecutablePath();

// The command line's arguments in UTF-8, argv[0] first. On Windows they are
// read again from the wide command line, since `argv` is in the machine's
// ANSI code page; elsewhere they are `argv` as given.
std::vector<std::string> Arguments(int argc, char** argv);

// An environment variable's value in UTF-8; nullopt when it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);

// The folder separators of this platform's paths ("/", or "\/" on Windows).
const char* PathSeparators();

}  // namespace qk::platform
