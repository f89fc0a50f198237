// Translation of the ERP's Oracle SQL into SQLite SQL.
//
// The translator rewrites the Oracle constructs that the service's statements
// use (named binds, ROWNUM, ROWID, (+) outer joins, SYSDATE, DUAL,
// package-qualified functions, PL/SQL blocks calling procedures, Oracle's
// functions) into SQLite SQL that gives Oracle's answers, helped by the
// functions of oracle_functions.h. A construct it does not know raises
// EOraError naming it: a statement either runs as Oracle would or fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/value.h"

namespace qk::db::sqlite {

// One positional argument of a procedure call: a bind (by upper-case name)
// or a literal.
struct CallArgument {
  std::string bind;  // empty for a literal
  Value literal;
};

// One step of a PL/SQL block: a procedure call or an SQL statement.
struct BlockStep {
  std::string procedure;  // upper-case name as written, "PKG.PROC"; empty for SQL
  std::vector<CallArgument> arguments;
  std::string sql;  // SQLite text of a DML step
};

struct Translation {
  enum class Kind {
    Sql,    // `sql` is one SQLite statement with named binds ":NAME"
    Block,  // `steps` run in order, all or nothing
    NoOp,   // accepted and without effect (session settings)
  };
  Kind kind = Kind::Sql;
  std::string sql;
  std::vector<BlockStep> steps;
};

// The translation of `oracle_sql`, from a process-wide cache keyed by the
// statement text (safe to call from several threads).
std::shared_ptr<const Translation> Translate(const std::string& oracle_sql);

// The same without the cache.
Translation TranslateUncached(const std::string& oracle_sql);

}  // namespace qk::db::sqlite
