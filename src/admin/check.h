// `ecommerce_qk check`: the preflight an administrator runs before going live.
//
// Reads the start-up file beside the executable as a call does, logs in, and
// checks every statement the service can issue (service/statement_catalog.h)
// without running it: on Oracle a describe-only execution, on the embedded
// ERP a prepare of its translation. Each table, column, function, procedure
// or privilege that is missing is listed by name with the statements that
// need it. Before that verdict it reports the facts of the database that
// change answers (database_facts.h). Nothing is written.
//
// Exit codes: 0 nothing missing; 1 something missing or a statement failed
// for another reason; 2 no check possible (start-up file, login).
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

namespace qk::db {
class Session;
}

namespace qk::host {

struct Missing {
  std::string kind;  // "table", "column", "function", "procedure", "privilege"; "" unknown
  std::string name;  // as the database names it ("QKMARCA.ATIVO"); the message when unknown
};

// What the failure `e` of describing `sql` says is missing. `probe` describes
// another statement on the same session (used to find which table of `sql`
// the database cannot see when its message does not name it).
Missing ClassifyDescribeFailure(const std::string& sql, const std::exception& e,
                                const std::function<void(const std::string&)>& probe);

int RunCheck(const std::string& exe_dir, std::FILE* out, std::FILE* err);

}  // namespace qk::host
