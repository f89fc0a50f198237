// The database path the end-to-end suites run on, and the record of their
// answers that shows both paths answering alike.
//
// QK_TEST_BACKEND=oracle runs a suite through the Oracle backend: the service
// loads the client library of tests/oci_sqlite (QK_ORACLE_LIB_DIR), whose
// statements run on the same fixture ERP file, and SERVIDOR names that file
// instead of "sqlite:…". Anything else (or nothing) is the embedded path.
//
// Every SOAP answer body a test receives is appended to
// QK_ANSWER_DIR/<backend>/<suite>.<test>.txt (by default build/tests/answers;
// an empty QK_ANSWER_DIR records nothing), so that the two runs can be
// compared byte for byte (tests/compare_answers.sh).
#pragma once

#include <string>

namespace qk::testing {

// True when the suites run through the Oracle backend.
bool OnOracle();

// "sqlite" or "oracle"; "windows-sqlite" or "windows-oracle" when the
// executable under test is the Windows build; "fastcgi-sqlite" or
// "fastcgi-oracle" when the suites call it through FastCGI.
const char* BackendName();

// SERVIDOR for the start-up file: `servidor` as given on the embedded path;
// on the Oracle path a "sqlite:" name becomes the file's absolute path
// (relative names resolved in `folder`).
std::string ServidorFor(const std::string& servidor, const std::string& folder);

// The file the current test's answers go to, or "" when none are recorded.
std::string AnswerFile();

// Appends one answer body to AnswerFile() (no-op when there is none).
void RecordAnswer(const std::string& body);

}  // namespace qk::testing
