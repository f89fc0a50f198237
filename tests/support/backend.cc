/*
 * Chooses the database path from QK_TEST_BACKEND and records SOAP answer bodies under a folder
 * named for that path. BackendName combines the backend with how the executable is reached, and
 * AnswerFile builds each test's file inside that folder. RecordAnswer appends through a single
 * mutex.
 */
#include "support/backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "support/fastcgi_app.h"
#include "support/service.h"
#include "support/wine.h"

namespace qk::testing {
namespace fs = std::filesystem;

namespace {

// The Oracle path's client library, unless the environment names another.
const bool kClientLibrary = [] {
  const char* b = getenv("QK_TEST_BACKEND");
  // Runs during static initialisation, before main. A setenv overwrite flag of 0 keeps any
  // QK_ORACLE_LIB_DIR the environment already sets.
  if (b && std::string(b) == "oracle") setenv("QK_ORACLE_LIB_DIR", QK_OCI_SQLITE_DIR, 0);
  return true;
}();

}  // namespace

bool OnOracle() {
  const char* b = getenv("QK_TEST_BACKEND");
  return b && std::string(b) == "oracle";
}

const char* BackendName() {
  // The Windows check comes first, so a Windows build reached through FastCGI is still named
  // "windows-…".
  if (IsWindowsExecutable(ExecutableUnderTest()))
    return OnOracle() ? "windows-oracle" : "windows-sqlite";
  if (OnFastCgi()) return OnOracle() ? "fastcgi-oracle" : "fastcgi-sqlite";
  return OnOracle() ? "oracle" : "sqlite";
}

std::string ServidorFor(const std::string& servidor, const std::string& folder) {
  // For example, with folder "/tmp/x", "sqlite:erp.db" becomes "/tmp/x/erp.db" and
  // "sqlite:/a/b.db" becomes "/a/b.db". Every other name is returned unchanged.
  if (!OnOracle() || servidor.size() < 7 || servidor.compare(0, 7, "sqlite:") != 0) return servidor;
  const fs::path file(servidor.substr(7));
  return (file.is_absolute() ? file : fs::path(folder) / file).string();
}

std::string AnswerFile() {
  const char* dir = getenv("QK_ANSWER_DIR");
  if (!dir) dir = QK_DEFAULT_ANSWER_DIR;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // An empty QK_ANSWER_DIR, or a call made outside a running test, means nothing is recorded.
  if (!dir || !*dir || !test) return "";
  const fs::path folder = fs::path(dir) / BackendName();
  fs::create_directories(folder);
  // Parameterised tests have "/" in their names.
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // For example, "Suite/P.Test/0" becomes "Suite~P.Test~0".
  for (char& c : name)
    if (c == '/') c = '~';
  return (folder / (name + ".txt")).string();
}

void RecordAnswer(const std::string& body) {
  static std::mutex mutex;
  const std::string file = AnswerFile();
  if (file.empty()) return;
  // The mutex is shared by every call, so appends from several threads never interleave.
  std::lock_guard<std::mutex> lock(mutex);
  std::ofstream(file, std::ios::binary | std::ios::app) << body << "\n";
}

}  // namespace qk::testing
