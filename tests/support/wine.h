// The executable under test may be the Windows build (a "*.exe"): it then
// runs under Wine through scripts/wine.sh, which keeps a Wine server for its
// prefix so that each process starts in milliseconds and hands back its
// standard error and exit code promptly.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace qk::testing {

// True for a Windows executable ("….exe").
bool IsWindowsExecutable(const std::string& path);

// `argv` as run on this machine: under scripts/wine.sh (or QK_WINE) when
// argv[0] is a Windows executable, else unchanged.
std::vector<std::string> NativeCommand(const std::vector<std::string>& argv);

// The environment a Windows executable is started with under Wine: `env`
// plus what Wine itself needs from ours (HOME, PATH, the prefix), without
// the Linux client library's folder (the Windows build finds oci.dll beside
// itself).
Environment WineEnvironment(const Environment& env);

// The test Oracle client library built for Windows: QK_OCI_DLL when set,
// else tests/oci_sqlite/oci.dll of the build folder holding `exe`; "" when
// there is none.
std::string OciDllFor(const std::string& exe);

}  // namespace qk::testing
