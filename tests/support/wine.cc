/*
 * Adapts commands and environments so that a Windows build can run under Wine. NativeCommand puts
 * the wrapper script in front of a "*.exe" command, WineEnvironment builds the variables it starts
 * with, and OciDllFor finds the test oci.dll.
 */
#include "support/wine.h"

#include <stdlib.h>

#include <filesystem>

namespace qk::testing {
namespace fs = std::filesystem;

bool IsWindowsExecutable(const std::string& path) {
  // The match is case-sensitive, and ".exe" on its own does not match.
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

std::vector<std::string> NativeCommand(const std::vector<std::string>& argv) {
  if (argv.empty() || !IsWindowsExecutable(argv[0])) return argv;
  const char* wine = getenv("QK_WINE");
  // An empty QK_WINE counts as unset. The script is run through bash, so it needs no execute bit.
  std::vector<std::string> command{"/bin/bash", wine && *wine
                                                    ? std::string(wine)
                                                    : std::string(QK_TESTS_DIR) +
                                                          "/../scripts/wine.sh"};
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

Environment WineEnvironment(const Environment& env) {
  Environment wine_env = env;
  for (const auto& [name, value] : InheritedEnvironment()) {
    const bool needed = name == "HOME" || name == "PATH" || name == "USER" ||
                        name == "QK_WINEPREFIX" || name.rfind("WINE", 0) == 0;
    // emplace keeps any value `env` already has, so the caller's settings win over inherited ones.
    if (needed) wine_env.emplace(name, value);
  }
  if (!wine_env.count("PATH")) wine_env["PATH"] = "/usr/bin:/bin";
  wine_env.erase("QK_ORACLE_LIB_DIR");
  return wine_env;
}

std::string OciDllFor(const std::string& exe) {
  if (const char* dll = getenv("QK_OCI_DLL"); dll && *dll) return dll;
  const fs::path beside = fs::path(exe).parent_path() / "tests" / "oci_sqlite" / "oci.dll";
  std::error_code ec;
  return fs::exists(beside, ec) ? beside.string() : std::string();
}

}  // namespace qk::testing
