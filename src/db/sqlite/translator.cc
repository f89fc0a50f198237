/*
 * Rewrites Oracle SQL and anonymous blocks into what the embedded SQLite backend can run.
 * TranslateUncached parses the text into a Node tree and hands it to RewriteStatement, which
 * dispatches to the query, INSERT, UPDATE and DELETE rewriters. RewriteQuery splits compound
 * queries into blocks for RewriteBlock, which turns ROWNUM into LIMIT or ROW_NUMBER, turns (+)
 * joins into LEFT JOINs and may push a page window into a numbered subquery. RewriteExpr maps
 * functions, DECODE, empty strings, division and scalar subqueries, while BEGIN … END blocks
 * become a list of SQL and procedure-call steps. Anything outside the handled forms raises
 * EOraError through Unsupported, and Translate caches finished translations by their exact text.
 */
#include "db/sqlite/translator.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "db/ora_error.h"
#include "db/sqlite/tokenizer.h"

namespace qk::db::sqlite {
namespace {

using Nodes = std::vector<Node>;
// Marks a clause or position that is absent; as the largest size_t it can never be a real index.
constexpr size_t kNone = static_cast<size_t>(-1);

// Every refused construct ends here as an EOraError numbered 900 that names it. Being noreturn
// lets callers such as RewriteStatement end without a return.
[[noreturn]] void Unsupported(const std::string& what) {
  throw EOraError(900, "invalid SQL statement: not supported by the embedded ERP: " + what);
}

// Oracle functions and the SQLite functions that give their results
// (oracle_functions.cc registers the QK_ ones).
struct FunctionSpec {
  // The name written to the output in place of the Oracle one.
  const char* sqlite_name;
  // With max_args, an inclusive range for the argument count, checked in RewriteExpr before the
  // call is rewritten; a count outside it throws the invalid-number-of-arguments error.
  int min_args;
  int max_args;
};

// Built once on first use as a function-local static and keyed by the upper-case Oracle name held
// in Node::upper. NVL becomes COALESCE held to exactly two arguments.
const std::map<std::string, FunctionSpec>& Functions() {
  static const std::map<std::string, FunctionSpec> kFunctions = {
      {"NVL", {"COALESCE", 2, 2}},
      {"COALESCE", {"COALESCE", 2, 99}},
      {"UPPER", {"QK_UPPER", 1, 1}},
      {"LOWER", {"QK_LOWER", 1, 1}},
      {"TRIM", {"QK_TRIM", 1, 1}},
      {"LTRIM", {"QK_LTRIM", 1, 2}},
      {"RTRIM", {"QK_RTRIM", 1, 2}},
      {"TRANSLATE", {"QK_TRANSLATE", 3, 3}},
      {"REPLACE", {"QK_REPLACE", 2, 3}},
      {"REGEXP_REPLACE", {"QK_REGEXP_REPLACE", 2, 3}},
      {"TO_NUMBER", {"QK_TO_NUMBER", 1, 1}},
      {"TRUNC", {"QK_TRUNC", 1, 2}},
      {"SUBSTR", {"QK_SUBSTR", 2, 3}},
      {"LENGTH", {"QK_LENGTH", 1, 1}},
      {"ABS", {"ABS", 1, 1}},
      {"ROUND", {"QK_ROUND", 1, 2}},
      {"COUNT", {"COUNT", 1, 1}},
      {"MIN", {"MIN", 1, 1}},
      {"MAX", {"MAX", 1, 1}},
      {"SUM", {"SUM", 1, 1}},
      {"AVG", {"AVG", 1, 1}},
  };
  return kFunctions;
}

// Decides whether a select list groups its rows, and whether a scalar subquery yields a single row
// without wrapping.
bool IsAggregate(const std::string& upper) {
  return upper == "COUNT" || upper == "MIN" || upper == "MAX" || upper == "SUM" || upper == "AVG";
}

// Words after which a parenthesised group is an operand, not arguments.
bool IsKeyword(const std::string& w) {
  // Used where a group after a word could be an operand, as in AND (…), or where a trailing word
  // could be an alias. A word in this list is never taken as a function name or an alias.
  static const char* const kWords[] = {
      "AND",  "OR",    "NOT",    "WHEN",  "THEN",   "ELSE", "CASE",  "END",     "IS",
      "NULL", "LIKE",  "BETWEEN", "AS",   "ON",     "SELECT", "WHERE", "FROM",  "BY",
      "VALUES", "SET", "HAVING", "UNION", "ALL",    "DISTINCT", "INTO", "ESCAPE", "ASC",
      "DESC", "EXCEPT", "INTERSECT", "MINUS", "USING", "JOIN", "LEFT", "INNER", "OUTER"};
  for (const char* k : kWords) {
    if (w == k) return true;
  }
  return false;
}

std::string Describe(const Nodes& nodes, size_t b, size_t e) {
  // Rebuilds the text of nodes[b, e) in quotes for error messages.
  Nodes part(nodes.begin() + static_cast<long>(b), nodes.begin() + static_cast<long>(e));
  return "'" + Emit(part) + "'";
}

// Splits nodes[b, e) at top-level `sep` symbols.
std::vector<Nodes> SplitAt(const Nodes& nodes, size_t b, size_t e, const char* sep) {
  // Groups hold their own tokens as children, so separators inside parentheses are never seen. An
  // empty range gives one empty part, and "a , , b" gives an empty middle part.
  std::vector<Nodes> parts(1);
  for (size_t i = b; i < e; ++i) {
    if (nodes[i].is_symbol(sep)) {
      parts.emplace_back();
    } else {
      parts.back().push_back(nodes[i]);
    }
  }
  return parts;
}

// The inverse of SplitAt: the parts with `sep` between them and none at the ends.
Nodes JoinWith(const std::vector<Nodes>& parts, const Node& sep) {
  Nodes out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back(sep);
    out.insert(out.end(), parts[i].begin(), parts[i].end());
  }
  return out;
}

// The conjuncts of a condition: split at top-level AND, except the AND of
// BETWEEN and those inside CASE … END.
std::vector<Nodes> SplitConjuncts(const Nodes& n, size_t b, size_t e, bool* has_or) {
  // BETWEEN arms a flag so the next top-level AND stays inside its conjunct: "A BETWEEN 1 AND 2
  // AND B = 3" gives "A BETWEEN 1 AND 2" and "B = 3". Separating ANDs are dropped, and has_or
  // describes the whole range, not one conjunct.
  std::vector<Nodes> out(1);
  int case_depth = 0;
  bool between = false;
  for (size_t i = b; i < e; ++i) {
    const Node& t = n[i];
    if (t.is_word("CASE")) {
      ++case_depth;
    } else if (t.is_word("END") && case_depth > 0) {
      --case_depth;
    } else if (case_depth == 0) {
      if (t.is_word("BETWEEN")) {
        between = true;
      } else if (t.is_word("AND")) {
        if (between) {
          between = false;
        } else {
          out.emplace_back();
          continue;
        }
      } else if (t.is_word("OR")) {
        *has_or = true;
      }
    }
    out.back().push_back(t);
  }
  return out;
}

// With into_queries false the search stops at subqueries, so a word inside a nested SELECT does
// not count for the enclosing block.
bool ContainsWord(const Nodes& nodes, const char* word, bool into_queries) {
  for (const Node& n : nodes) {
    if (n.is_word(word)) return true;
    if (n.kind == TokenKind::Group && (into_queries || !n.is_query_group()) &&
        ContainsWord(n.children, word, into_queries)) {
      return true;
    }
  }
  return false;
}

bool ContainsAggregate(const Nodes& nodes) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    // An aggregate counts only when it is called, that is, followed by a group. Subqueries are not
    // searched, since their aggregates do not group the outer block.
    if (n.kind == TokenKind::Word && IsAggregate(n.upper) && i + 1 < nodes.size() &&
        nodes[i + 1].kind == TokenKind::Group) {
      return true;
    }
    if (n.kind == TokenKind::Group && !n.is_query_group() && ContainsAggregate(n.children)) {
      return true;
    }
  }
  return false;
}

// Top-level clause positions of one query block.
struct Clauses {
  // Each field is the index of the clause's first word within the block, or kNone.
  size_t from = kNone, where = kNone, group = kNone, having = kNone, order = kNone,
         for_update = kNone;
  std::vector<size_t> starts;  // every clause start, ascending, plus the end

  // Returns the next clause start after `start`, which is where that clause ends. With starts {3,
  // 7, 12} for a 12-node block, EndOf(3) is 7 and EndOf(7) is 12.
  size_t EndOf(size_t start) const {
    for (size_t s : starts) {
      if (s > start) return s;
    }
    return starts.back();
  }
};

Clauses FindClauses(const Nodes& b) {
  Clauses c;
  // Scanning starts at 1 to pass the block's SELECT. Subqueries sit inside groups, so only
  // top-level words are seen.
  for (size_t i = 1; i < b.size(); ++i) {
    const Node& t = b[i];
    if (t.kind != TokenKind::Word) continue;
    const bool next_by = i + 1 < b.size() && b[i + 1].is_word("BY");
    // The first FROM and the first WHERE are kept, while a later GROUP BY, HAVING or ORDER BY
    // replaces an earlier one. A clause's BY word stays inside that clause rather than starting
    // one.
    if (t.upper == "FROM" && c.from == kNone) {
      c.from = i;
    } else if (t.upper == "WHERE" && c.where == kNone) {
      c.where = i;
    } else if (t.upper == "GROUP" && next_by) {
      c.group = i;
    } else if (t.upper == "HAVING") {
      c.having = i;
    } else if (t.upper == "ORDER" && next_by) {
      c.order = i;
    } else if (t.upper == "FOR" && i + 1 < b.size() && b[i + 1].is_word("UPDATE")) {
      c.for_update = i;
    } else if (t.upper == "CONNECT" || t.upper == "START" || t.upper == "MODEL" ||
               t.upper == "PIVOT") {
      Unsupported(t.upper + " clause");
    } else {
      // Other words are clause content and add no start.
      continue;
    }
    c.starts.push_back(i);
  }
  // The trailing block size lets EndOf close the last clause. It also makes starts.front() the end
  // of the select list, even for a block with no clause.
  c.starts.push_back(b.size());
  return c;
}

// Copies nodes[b, e).
Nodes Slice(const Nodes& n, size_t b, size_t e) {
  return Nodes(n.begin() + static_cast<long>(b), n.begin() + static_cast<long>(e));
}

// Expressions and queries rewrite each other through subqueries, hence these forward declarations.
void RewriteExpr(Nodes& e);
void RewriteQuery(Nodes& q);

// A scalar subquery: Oracle raises ORA-01427 when it yields several rows,
// where SQLite would take the first. Its value goes through the QK_ONE_ROW
// aggregate, which fails on a second row.
void RewriteScalarSubquery(Node& g) {
  // The inner query is rewritten first, so any ROWNUM condition in it has already become a LIMIT
  // when the loop below looks for one.
  RewriteQuery(g.children);
  Nodes& q = g.children;
  for (const Node& n : q) {
    if (n.is_word("UNION") || n.is_word("INTERSECT") || n.is_word("EXCEPT")) {
      Unsupported("a compound query used as a scalar subquery");
    }
    if (n.is_word("LIMIT")) return;  // ROWNUM-limited: at most the rows it asks for
  }
  const Clauses c = FindClauses(q);
  // Without FROM, the select list runs to the first clause or to the end.
  const size_t list_end = c.from == kNone ? c.starts.front() : c.from;
  Nodes list = Slice(q, 1, list_end);
  if (!list.empty() && list[0].is_word("DISTINCT")) Unsupported("DISTINCT in a scalar subquery");
  for (const Node& n : list) {
    // A top-level comma means a second column, which Oracle rejects as too many values.
    if (n.is_symbol(",")) throw EOraError(913, "too many values");
  }
  const bool aggregate = ContainsAggregate(list);
  if (c.group != kNone) Unsupported("GROUP BY in a scalar subquery");
  // An aggregate without GROUP BY folds all rows into one, so no wrapping is needed.
  if (aggregate) return;  // one row always
  Nodes alias;
  // A trailing non-keyword word is an alias when AS or an operand precedes it. A "." before it
  // makes it a column name instead, as in T.NAME.
  if (list.size() >= 2 && list.back().kind == TokenKind::Word && !IsKeyword(list.back().upper)) {
    const Node& before = list[list.size() - 2];
    if (before.is_word("AS")) {
      alias = Slice(list, list.size() - 2, list.size());
    } else if (!before.is_symbol(".") &&
               (before.kind == TokenKind::Group || before.kind == TokenKind::Word ||
                before.kind == TokenKind::Number || before.kind == TokenKind::String ||
                before.kind == TokenKind::QuotedName || before.kind == TokenKind::Bind)) {
      alias = Slice(list, list.size() - 1, list.size());
    }
  }
  // Example: "SELECT T.NAME N FROM T WHERE …" has the list T . NAME N and the alias N, and becomes
  // "SELECT QK_ONE_ROW(T.NAME) N FROM T WHERE …".
  Nodes expr = Slice(list, 0, list.size() - alias.size());
  Nodes wrapped = {MakeWord("QK_ONE_ROW"), MakeGroup(std::move(expr))};
  wrapped.insert(wrapped.end(), alias.begin(), alias.end());
  Nodes out = {q[0]};
  out.insert(out.end(), wrapped.begin(), wrapped.end());
  out.insert(out.end(), q.begin() + static_cast<long>(list_end), q.end());
  q = std::move(out);
}

Nodes RewriteDecode(std::vector<Nodes> args) {
  // At least the expression, one search value and one result are needed.
  if (args.size() < 3) throw EOraError(938, "not enough arguments for function: DECODE");
  Nodes out = {MakeWord("CASE")};
  size_t i = 1;
  // The arguments after the first come in search/result pairs, and an odd one left at the end is
  // the default. The first argument is repeated in every WHEN.
  for (; i + 1 < args.size(); i += 2) {
    out.push_back(MakeWord("WHEN"));
    out.push_back(MakeGroup(args[0]));
    // IS rather than = lets a NULL search value match a NULL expression. Each argument sits in its
    // own group so its operators keep their precedence: DECODE(x, 1, 'a', 'z') gives CASE WHEN (x)
    // IS (1) THEN ('a') ELSE ('z') END.
    out.push_back(MakeWord("IS"));
    out.push_back(MakeGroup(args[i]));
    out.push_back(MakeWord("THEN"));
    out.push_back(MakeGroup(args[i + 1]));
  }
  if (i < args.size()) {
    out.push_back(MakeWord("ELSE"));
    out.push_back(MakeGroup(args[i]));
  }
  out.push_back(MakeWord("END"));
  return out;
}

void RewriteExpr(Nodes& e) {
  Nodes out;
  // Input nodes are moved out into `out`, and `e` is replaced as a whole at the end.
  out.reserve(e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    Node& n = e[i];
    const bool group_follows = i + 1 < e.size() && e[i + 1].kind == TokenKind::Group;
    switch (n.kind) {
      case TokenKind::String:
        if (n.text == "''") {
          out.push_back(MakeWord("NULL"));  // Oracle's empty text is NULL
        } else {
          out.push_back(std::move(n));
        }
        break;
      case TokenKind::Symbol:
        if (n.text == "(+)") Unsupported("(+) outside a WHERE condition of a query");
        if (n.text == "||") Unsupported("the || operator");
        // "a / b" becomes "a * 1.0 / b". Left-to-right evaluation makes the dividend real before
        // the division takes place.
        if (n.text == "/") {
          // Oracle divides exactly; SQLite divides integers by truncating.
          out.push_back(MakeSymbol("*"));
          out.push_back({TokenKind::Number, "1.0", "", {}});
        }
        out.push_back(std::move(n));
        break;
      case TokenKind::Group:
        // A query in parentheses here is a scalar subquery. Groups after IN, EXISTS and function
        // names never reach this case, because the word before them consumes them.
        if (n.is_query_group()) {
          RewriteScalarSubquery(n);
        } else {
          RewriteExpr(n.children);
        }
        out.push_back(std::move(n));
        break;
      case TokenKind::Word: {
        const std::string& w = n.upper;
        // RewriteBlock replaces a select-list ROWNUM and removes a ROWNUM condition before any
        // call here. A ROWNUM that still reaches this point is in a position with no translation.
        if (w == "ROWNUM") Unsupported("ROWNUM in this position");
        if (w == "SYSDATE") {
          out.push_back(MakeWord("QK_SYSDATE"));
          // SYSDATE takes no parentheses in Oracle; its replacement is a call with an empty
          // argument list.
          out.push_back(MakeGroup({}));
          break;
        }
        if (w == "USER" || w == "SYSTIMESTAMP" || w == "LEVEL" || w == "PRIOR") Unsupported(w);
        // PKG.FN( … ) is the SQLite function PKG__FN registered by the ERP.
        if (i + 3 < e.size() && e[i + 1].is_symbol(".") && e[i + 2].kind == TokenKind::Word &&
            e[i + 3].kind == TokenKind::Group && !e[i + 3].is_query_group()) {
          // Example: PKG.FN(:A) becomes PKG__FN(:A) with its arguments rewritten, and all four
          // nodes are consumed at once.
          Node call = MakeWord(w + "__" + e[i + 2].upper);
          RewriteExpr(e[i + 3].children);
          out.push_back(std::move(call));
          out.push_back(std::move(e[i + 3]));
          i += 3;
          break;
        }
        // A word with no group after it is a column, a keyword or another name, and it passes
        // through unchanged.
        if (!group_follows) {
          out.push_back(std::move(n));
          break;
        }
        Node& g = e[i + 1];
        if (w == "EXISTS") {
          // Oracle accepts EXISTS((SELECT …)); SQLite wants one pair.
          while (g.children.size() == 1 && g.children[0].kind == TokenKind::Group) {
            Nodes inner = std::move(g.children[0].children);
            g.children = std::move(inner);
          }
          if (!g.is_query_group()) Unsupported("EXISTS without a subquery");
          RewriteQuery(g.children);
        } else if (w == "IN" || w == "ANY" || w == "ALL" || w == "SOME") {
          // IN (SELECT …) is rewritten as a query and IN (1, 2) as an expression list. In both
          // cases the word and the group are written out below, and the group is skipped.
          if (g.is_query_group()) {
            RewriteQuery(g.children);
          } else {
            RewriteExpr(g.children);
          }
        } else if (IsKeyword(w)) {
          out.push_back(std::move(n));
          break;  // the group is an operand: handled on the next turn
        } else if (w == "DECODE") {
          // The arguments are rewritten before the CASE is built, and the CASE is wrapped in a
          // group so it stays one operand inside a larger expression.
          std::vector<Nodes> args = SplitAt(g.children, 0, g.children.size(), ",");
          for (Nodes& a : args) RewriteExpr(a);
          out.push_back(MakeGroup(RewriteDecode(std::move(args))));
          ++i;
          break;
        } else {
          const auto it = Functions().find(w);
          if (it == Functions().end()) Unsupported("function " + w);
          // An empty group counts as no arguments rather than one empty argument; NVL(a, b) counts
          // 2.
          const int args = g.children.empty()
                               ? 0
                               : static_cast<int>(SplitAt(g.children, 0, g.children.size(), ",")
                                                      .size());
          if (args < it->second.min_args || args > it->second.max_args) {
            throw EOraError(909, "invalid number of arguments: " + w);
          }
          // COUNT(*) keeps its star as it is, while every other call has its arguments rewritten.
          if (!(w == "COUNT" && g.children.size() == 1 && g.children[0].is_symbol("*"))) {
            RewriteExpr(g.children);
          }
          // The SQLite name comes from the table: NVL becomes COALESCE and UPPER becomes QK_UPPER.
          out.push_back(MakeWord(it->second.sqlite_name));
          out.push_back(std::move(g));
          ++i;
          break;
        }
        // Reached for EXISTS, IN, ANY, ALL and SOME: the word and its rewritten group go out
        // together, and the group is skipped.
        out.push_back(std::move(n));
        out.push_back(std::move(g));
        ++i;
        break;
      }
      default:
        // Numbers, binds and quoted names pass unchanged.
        out.push_back(std::move(n));
    }
  }
  e = std::move(out);
}

// The name by which the rest of a query refers to a FROM item.
std::string ItemName(const Nodes& item) {
  // The last node names the item: "EMP E" gives "E", "EMP" gives "EMP", a quoted name keeps its
  // quotes, and a subquery without an alias gives "". The result is compared with the upper-case
  // qualifiers returned by TakeOuterJoinMarks.
  if (item.empty()) Unsupported("an empty FROM item");
  const Node& last = item.back();
  if (last.kind != TokenKind::Word && last.kind != TokenKind::QuotedName) return "";
  return last.kind == TokenKind::Word ? last.upper : last.text;
}

// Finds the (+) marks of a condition and removes them; returns the upper-case
// qualifier of the marked columns, or "" when the condition has none.
std::string TakeOuterJoinMarks(Nodes& cond) {
  std::string alias;
  Nodes out;
  for (size_t i = 0; i < cond.size(); ++i) {
    Node& n = cond[i];
    // The tokenizer has already merged "( + )" into one symbol right after the column, so the
    // output so far must end in qualifier, ".", column.
    if (n.is_symbol("(+)")) {
      if (out.size() < 3 || !out[out.size() - 2].is_symbol(".") ||
          out[out.size() - 3].kind != TokenKind::Word) {
        Unsupported("(+) after an unqualified column");
      }
      // Example: "E.DEPT = D.ID(+)" becomes "E.DEPT = D.ID", and the function returns "D".
      const std::string& q = out[out.size() - 3].upper;
      if (!alias.empty() && alias != q) Unsupported("(+) on two tables in one condition");
      alias = q;
      continue;
    }
    // Marks inside parenthesised expressions count for the same condition. Marks inside subqueries
    // do not, because those belong to their own blocks.
    if (n.kind == TokenKind::Group && !n.is_query_group()) {
      const std::string inner = TakeOuterJoinMarks(n.children);
      if (!inner.empty()) {
        if (!alias.empty() && alias != inner) Unsupported("(+) on two tables in one condition");
        alias = inner;
      }
    }
    out.push_back(std::move(n));
  }
  cond = std::move(out);
  return alias;
}

// Deep pages. A query that filters rows numbered by ROWNUM over an ordered
// subquery,
//   SELECT … FROM (SELECT T.*, ROWNUM RN FROM (subquery) T [WHERE ROWNUM <= n])
//   WHERE RN >= :DE …
// would have SQLite compute every row of the subquery up to the window, the
// skipped ones included. When conjuncts of the outer WHERE bound RN by binds
// or numbers (RN >= x, RN > x, RN <= x, RN < x, RN = x, RN BETWEEN x AND y),
// the subquery gets LIMIT/OFFSET so that it yields only the rows those bounds
// admit, and the numbering starts after the skipped rows. The conditions
// themselves stay, so the bounds only have to never skip a row they admit
// (QK_ROWSKIP and QK_ROWTAKE compare as SQLite does).
//
// `numbered` is the translated numbered query, `conds` the outer conjuncts
// (untranslated), `alias` the outer name of the numbered query ("" if none).
void PushRowWindow(Nodes& numbered, const std::vector<Nodes>& conds, const std::string& alias) {
  // Every early return leaves `numbered` unchanged; changes begin only once an outer bound has
  // been found.
  for (const Node& n : numbered) {
    if (n.is_word("UNION") || n.is_word("INTERSECT") || n.is_word("EXCEPT")) return;
  }
  // The number: ROW_NUMBER ( ) OVER ( ) [AS] RN, one item of the select list.
  size_t rn = kNone;
  std::string name;
  // RewriteBlock writes ROWNUM as four nodes, ROW_NUMBER, (), OVER, (), so the alias sits at i +
  // 4. Exactly one such number is allowed: it must start a select item and be followed by its name
  // and then "," or FROM.
  for (size_t i = 1; i + 4 < numbered.size(); ++i) {
    if (!numbered[i].is_word("ROW_NUMBER")) continue;
    if (rn != kNone) return;
    if (!numbered[i - 1].is_word("SELECT") && !numbered[i - 1].is_symbol(",")) return;
    size_t a = i + 4;
    if (numbered[a].is_word("AS")) ++a;
    if (a + 1 >= numbered.size() || numbered[a].kind != TokenKind::Word ||
        IsKeyword(numbered[a].upper) ||
        !(numbered[a + 1].is_symbol(",") || numbered[a + 1].is_word("FROM"))) {
      return;
    }
    rn = i;
    name = numbered[a].upper;
  }
  if (rn == kNone) return;

  // A ROWNUM limit of its own, the only condition the numbered query has.
  size_t end = numbered.size();
  Nodes own_limit;
  // RewriteBlock puts its LIMIT QK_ROWLIMIT (…) last, as three nodes, so a LIMIT anywhere else is
  // not handled. own_limit keeps the function and its group as one more upper bound.
  for (size_t i = 0; i < numbered.size(); ++i) {
    if (!numbered[i].is_word("LIMIT")) continue;
    if (i + 3 != numbered.size()) return;
    own_limit = Slice(numbered, i + 1, numbered.size());
    end = i;
  }
  const Nodes body = Slice(numbered, 0, end);
  const Clauses c = FindClauses(body);
  // Grouping, sorting, DISTINCT or FOR UPDATE in the numbered query would break the one-for-one
  // match between the subquery's rows and the numbering.
  if (c.from == kNone || c.group != kNone || c.having != kNone || c.order != kNone ||
      c.for_update != kNone || body[1].is_word("DISTINCT")) {
    return;
  }
  const Nodes list = Slice(body, 1, c.from);
  // The number's name must appear exactly once at the top of the list and nowhere inside a group,
  // so nothing else in the list reads it.
  int mentions = 0;
  for (const Node& n : list) {
    if (n.is_word(name.c_str())) ++mentions;
    if (n.kind == TokenKind::Group && ContainsWord(n.children, name.c_str(), true)) return;
  }
  if (mentions != 1) return;
  if (c.where != kNone) {
    const Nodes w = Slice(body, c.where + 1, c.EndOf(c.where));
    // The only WHERE allowed is the "1 = 1" that RewriteBlock leaves behind for a ROWNUM
    // condition. A real filter would stop the numbers from counting subquery rows, and the offset
    // would then skip the wrong rows.
    if (Emit(w) != "1 = 1") return;
  }
  // The one FROM item: the subquery, possibly named.
  const size_t from_end = c.EndOf(c.from);
  // The number of nodes after the FROM word: the subquery group alone, or the group and an alias
  // word.
  const size_t items = from_end - c.from - 1;
  if (items < 1 || items > 2 || !body[c.from + 1].is_query_group()) return;
  if (items == 2 && body[c.from + 2].kind != TokenKind::Word) return;
  const Nodes& sub = body[c.from + 1].children;
  for (const Node& n : sub) {
    if (n.is_word("UNION") || n.is_word("INTERSECT") || n.is_word("EXCEPT") || n.is_word("LIMIT")) {
      return;
    }
  }
  // Its columns may not include another RN (nor unknown ones, through *).
  // Only an ordered subquery: without ORDER BY, a LIMIT could let SQLite pick
  // a plan that yields the rows in another order than the whole numbering.
  const Clauses sc = FindClauses(sub);
  if (sc.from == kNone || sc.order == kNone) return;
  const Nodes sub_list = Slice(sub, 1, sc.from);
  if (ContainsWord(sub_list, name.c_str(), true)) return;
  for (const Node& n : sub_list) {
    if (n.is_symbol("*")) return;
  }

  // The bounds the outer conjuncts put on RN.
  std::vector<Nodes> skips, takes;
  if (!own_limit.empty()) takes.push_back(own_limit);
  const auto bound = [](const char* fn, const Node& value, const char* op) {
    return Nodes{MakeWord(fn),
                 MakeGroup({value, MakeSymbol(","), {TokenKind::String, op, "", {}}})};
  };
  const auto is_value = [](const Node& n) {
    return n.kind == TokenKind::Bind || n.kind == TokenKind::Number;
  };
  // A condition may name the number as RN or as ALIAS.RN. Only "RN op value" and "RN BETWEEN value
  // AND value", where each value is a bind or a number, give bounds; other conditions are ignored
  // here but still filter.
  for (const Nodes& cond : conds) {
    size_t k = 0;
    if (cond.size() > 2 && cond[0].kind == TokenKind::Word && cond[1].is_symbol(".") &&
        cond[0].upper == alias && !alias.empty()) {
      k = 2;
    }
    if (k >= cond.size() || !cond[k].is_word(name.c_str())) continue;
    const Nodes rest = Slice(cond, k + 1, cond.size());
    if (rest.size() == 2 && is_value(rest[1])) {
      const Node& op = rest[0];
      const Node& v = rest[1];
      // An equality bounds both sides, so RN = :X gives a skip with 'GE' and a take with 'LE'.
      if (op.is_symbol(">=") || op.is_symbol("=")) skips.push_back(bound("QK_ROWSKIP", v, "'GE'"));
      if (op.is_symbol(">")) skips.push_back(bound("QK_ROWSKIP", v, "'GT'"));
      if (op.is_symbol("<=") || op.is_symbol("=")) takes.push_back(bound("QK_ROWTAKE", v, "'LE'"));
      if (op.is_symbol("<")) takes.push_back(bound("QK_ROWTAKE", v, "'LT'"));
    } else if (rest.size() == 4 && rest[0].is_word("BETWEEN") && is_value(rest[1]) &&
               rest[2].is_word("AND") && is_value(rest[3])) {
      skips.push_back(bound("QK_ROWSKIP", rest[1], "'GE'"));
      takes.push_back(bound("QK_ROWTAKE", rest[3], "'LE'"));
    }
  }
  // Without an outer bound, the numbered query's own LIMIT already does the work and nothing is
  // pushed.
  if (skips.empty() && takes.size() == (own_limit.empty() ? 0u : 1u)) return;  // no outer bound

  // SQLite's max/min with one argument are aggregates: one bound stands alone.
  const auto combine = [](const char* fn, const std::vector<Nodes>& parts) {
    if (parts.size() == 1) return MakeGroup(parts[0]);
    Nodes call = {MakeWord(fn), MakeGroup(JoinWith(parts, MakeSymbol(",")))};
    return MakeGroup(std::move(call));
  };
  Nodes window = {MakeWord("LIMIT")};
  // With skips only, LIMIT -1 means no limit in SQLite, and it is needed because OFFSET must
  // follow a LIMIT.
  if (takes.empty()) {
    window.push_back(MakeSymbol("-"));
    window.push_back({TokenKind::Number, "1", "", {}});
  } else if (skips.empty()) {
    window.push_back(combine("MIN", takes));
  } else {
    // With both kinds of bound: LIMIT MAX(MIN(takes) - MAX(skips), 0) OFFSET MAX(skips). If the
    // skip gives s and the take gives t, the subquery returns at most max(t - s, 0) rows after its
    // first s; the outer MAX keeps the limit from going negative, which SQLite would read as no
    // limit.
    window.push_back(MakeWord("MAX"));
    window.push_back(MakeGroup({combine("MIN", takes),
                                MakeSymbol("-"),
                                combine("MAX", skips),
                                MakeSymbol(","),
                                {TokenKind::Number, "0", "", {}}}));
  }
  if (!skips.empty()) {
    window.push_back(MakeWord("OFFSET"));
    window.push_back(combine("MAX", skips));
    // The number becomes (ROW_NUMBER() OVER () + MAX(skips)). The first row kept after the offset
    // is then numbered s + 1, as it would be with nothing skipped, so the outer conditions still
    // hold for it.
    Nodes number = Slice(numbered, rn, rn + 4);
    number.push_back(MakeSymbol("+"));
    number.push_back(combine("MAX", skips));
    numbered.erase(numbered.begin() + static_cast<long>(rn),
                   numbered.begin() + static_cast<long>(rn + 4));
    numbered.insert(numbered.begin() + static_cast<long>(rn), MakeGroup(std::move(number)));
  }
  // The number lay before FROM: replacing its 4 nodes by 1 moved the subquery.
  Node& target = numbered[c.from + 1 - (skips.empty() ? 0 : 3)];
  // The window goes after the subquery's ORDER BY, which is why an ORDER BY and no LIMIT were
  // required above.
  target.children.insert(target.children.end(), window.begin(), window.end());
}

// Oracle sorts NULLs as the largest values: last when ascending, first when
// descending; SQLite as the smallest. Each sort key of `order` ("ORDER BY
// …") that does not say where its NULLs go is told Oracle's place.
void OrderNullsAsOracle(Nodes& order) {
  // The first two nodes are ORDER and BY, and each key after them is handled on its own. "ORDER BY
  // A DESC, B" becomes "ORDER BY A DESC NULLS FIRST , B NULLS LAST", while a key that already says
  // NULLS is left as it is.
  Nodes out(order.begin(), order.begin() + 2);
  std::vector<Nodes> keys = SplitAt(order, 2, order.size(), ",");
  for (size_t k = 0; k < keys.size(); ++k) {
    Nodes& key = keys[k];
    if (k) out.push_back(MakeSymbol(","));
    bool placed = false;
    for (const Node& n : key) placed = placed || n.is_word("NULLS");
    const bool descending = !key.empty() && key.back().is_word("DESC");
    out.insert(out.end(), key.begin(), key.end());
    if (!placed) {
      out.push_back(MakeWord("NULLS"));
      out.push_back(MakeWord(descending ? "FIRST" : "LAST"));
    }
  }
  order = std::move(out);
}

Nodes RewriteBlock(Nodes b) {
  if (b.empty() || !b[0].is_word("SELECT")) Unsupported("a query block that is not a SELECT");
  const Clauses c = FindClauses(b);
  // The select list runs from after SELECT to the first clause, or to the end when there is none.
  const size_t list_end = c.starts.front();
  Nodes list = Slice(b, 1, list_end);
  // A block groups its rows when it has GROUP BY, HAVING, DISTINCT or an aggregate call in its
  // list; its output rows then no longer stand for single source rows.
  const bool grouped = c.group != kNone || c.having != kNone ||
                       (!list.empty() && list[0].is_word("DISTINCT")) || ContainsAggregate(list);

  // ROWNUM in the select list numbers the rows in the order they come.
  for (Node& n : list) {
    if (n.is_word("ROWNUM")) {
      if (grouped) Unsupported("ROWNUM in the select list of a grouped query");
      // The placeholder passes through RewriteExpr, which rejects ROWNUM itself, and becomes
      // ROW_NUMBER() OVER () when the list is written out.
      n = MakeWord("__QK_ROWNUM__");
    }
  }

  // FROM items.
  std::vector<Nodes> from_items;
  if (c.from != kNone) {
    // Items are split at top-level commas. A JOIN inside a subquery item is left to that
    // subquery's own rewriting.
    from_items = SplitAt(b, c.from + 1, c.EndOf(c.from), ",");
    for (Nodes& item : from_items) {
      if (ContainsWord(item, "JOIN", false)) {
        Unsupported("ANSI JOIN syntax");  // the ERP's statements use (+)
      }
    }
  }

  // WHERE: ROWNUM limits and (+) outer joins.
  std::vector<Nodes> conds;
  bool has_or = false;
  Nodes limit;
  std::vector<std::pair<std::string, std::vector<Nodes>>> outer;  // alias, ON conditions
  if (c.where != kNone) {
    conds = SplitConjuncts(b, c.where + 1, c.EndOf(c.where), &has_or);
    for (Nodes& cond : conds) {
      const bool has_rownum = ContainsWord(cond, "ROWNUM", false);
      // The marks are looked for on a copy, so cond is changed only after its kind is settled.
      Nodes probe = cond;
      const bool has_mark = !TakeOuterJoinMarks(probe).empty();
      // has_or covers the whole WHERE, so one OR anywhere refuses every ROWNUM or (+) condition.
      if ((has_rownum || has_mark) && has_or) {
        Unsupported("ROWNUM or (+) in a condition joined by OR");
      }
      if (has_rownum) {
        // Only "ROWNUM <= x", "ROWNUM < x" and "ROWNUM = x" become a limit, and the bound x may be
        // any expression.
        if (cond.size() < 3 || !cond[0].is_word("ROWNUM") ||
            !(cond[1].is_symbol("<=") || cond[1].is_symbol("<") || cond[1].is_symbol("="))) {
          Unsupported("ROWNUM condition " + Describe(cond, 0, cond.size()));
        }
        // Oracle numbers rows before sorting and grouping, while a SQLite LIMIT applies after
        // them, so the two would pick different rows.
        if (grouped || c.order != kNone) {
          Unsupported("a ROWNUM condition in a query block with ORDER BY, GROUP BY or DISTINCT");
        }
        if (!limit.empty()) Unsupported("two ROWNUM conditions in one query block");
        // The comparison reaches QK_ROWLIMIT as text: "ROWNUM <= :N" becomes "LIMIT QK_ROWLIMIT(:N
        // , 'LE')", which is appended at the end of the block.
        const char* op = cond[1].is_symbol("<=") ? "'LE'" : cond[1].is_symbol("<") ? "'LT'" : "'EQ'";
        Nodes bound = Slice(cond, 2, cond.size());
        RewriteExpr(bound);
        bound.push_back(MakeSymbol(","));
        bound.push_back({TokenKind::String, op, "", {}});
        limit = {MakeWord("LIMIT"), MakeWord("QK_ROWLIMIT"), MakeGroup(std::move(bound))};
        // The condition stays as "1 = 1" instead of disappearing, because PushRowWindow recognises
        // exactly this text as a WHERE with nothing else in it.
        cond = {{TokenKind::Number, "1", "", {}}, MakeSymbol("="), {TokenKind::Number, "1", "", {}}};
        continue;
      }
      if (has_mark) {
        const std::string alias = TakeOuterJoinMarks(cond);
        // Marked conditions are gathered per qualifier, in the order the qualifiers first appear,
        // and are emptied in the WHERE; the empty ones are dropped below.
        auto it = outer.begin();
        while (it != outer.end() && it->first != alias) ++it;
        if (it == outer.end()) {
          outer.push_back({alias, {}});
          it = outer.end() - 1;
        }
        it->second.push_back(std::move(cond));
        cond.clear();
      }
    }
    std::vector<Nodes> kept;
    for (Nodes& cond : conds) {
      if (!cond.empty()) kept.push_back(std::move(cond));
    }
    conds = std::move(kept);
  }

  // The outer-joined tables leave the comma list and come back as LEFT JOINs
  // after it, with their marked conditions as the join condition.
  Nodes joins;
  // Example: "FROM E, D WHERE E.DEPT = D.ID(+)" becomes "FROM E LEFT JOIN D ON (E.DEPT = D.ID)".
  for (auto& [alias, on] : outer) {
    size_t k = 0;
    while (k < from_items.size() && ItemName(from_items[k]) != alias) ++k;
    // The qualifier must equal an item's name as given by ItemName, that is, its alias or, without
    // one, its table word in upper case.
    if (k == from_items.size()) Unsupported("(+) on " + alias + ", which is not in FROM");
    Nodes item = std::move(from_items[k]);
    from_items.erase(from_items.begin() + static_cast<long>(k));
    // At least one item must stay in the comma list for the LEFT JOIN to attach to.
    if (from_items.empty()) Unsupported("(+) on every table of a query");
    joins.push_back(MakeWord("LEFT"));
    joins.push_back(MakeWord("JOIN"));
    for (Node& n : item) {
      if (n.is_query_group()) RewriteQuery(n.children);
      joins.push_back(std::move(n));
    }
    joins.push_back(MakeWord("ON"));
    for (size_t i = 0; i < on.size(); ++i) {
      if (i) joins.push_back(MakeWord("AND"));
      RewriteExpr(on[i]);
      joins.push_back(MakeGroup(std::move(on[i])));
    }
  }

  // DUAL: SQLite selects without FROM.
  if (from_items.size() == 1 && joins.empty() && !from_items[0].empty() &&
      from_items[0][0].is_word("DUAL") && from_items[0].size() <= 2) {
    from_items.clear();
  }

  // The list is rewritten after the ROWNUM swap, so its placeholder passes through as a plain
  // word.
  RewriteExpr(list);
  Nodes out = {b[0]};
  for (Node& n : list) {
    if (n.is_word("__QK_ROWNUM__")) {
      out.push_back(MakeWord("ROW_NUMBER"));
      out.push_back(MakeGroup({}));
      out.push_back(MakeWord("OVER"));
      out.push_back(MakeGroup({}));
    } else {
      out.push_back(std::move(n));
    }
  }
  if (!from_items.empty()) {
    out.push_back(MakeWord("FROM"));
    for (size_t k = 0; k < from_items.size(); ++k) {
      if (k) out.push_back(MakeSymbol(","));
      Nodes& item = from_items[k];
      for (Node& n : item) {
        // Subqueries in FROM are rewritten first, because PushRowWindow reads the numbered query
        // in its translated form.
        if (n.is_query_group()) RewriteQuery(n.children);
      }
      // The page window is tried only for a lone subquery item, with at most an alias, no join and
      // no OR in the WHERE. At this point conds are still untranslated.
      const bool paged =
          from_items.size() == 1 && joins.empty() && !has_or &&
          (item.size() == 1 || (item.size() == 2 && item[1].kind == TokenKind::Word)) &&
          item[0].is_query_group();
      if (paged) PushRowWindow(item[0].children, conds, item.size() == 2 ? item[1].upper : "");
      for (Node& n : item) out.push_back(std::move(n));
    }
    out.insert(out.end(), joins.begin(), joins.end());
  }
  if (!conds.empty()) {
    out.push_back(MakeWord("WHERE"));
    for (size_t i = 0; i < conds.size(); ++i) {
      if (i) out.push_back(MakeWord("AND"));
      // Conjuncts are rewritten only now, after PushRowWindow has read them in their Oracle form,
      // and are joined again by AND.
      RewriteExpr(conds[i]);
      out.insert(out.end(), conds[i].begin(), conds[i].end());
    }
  }
  // GROUP BY, HAVING and ORDER BY are written in this order, whatever their order in the source,
  // and FOR UPDATE is not copied.
  for (size_t start : {c.group, c.having, c.order}) {
    if (start == kNone) continue;
    Nodes clause = Slice(b, start, c.EndOf(start));
    RewriteExpr(clause);
    if (start == c.order) OrderNullsAsOracle(clause);
    out.insert(out.end(), clause.begin(), clause.end());
  }
  // FOR UPDATE: the embedded ERP's transactions lock the whole database for
  // writing (BEGIN IMMEDIATE), which covers the rows Oracle would lock.
  out.insert(out.end(), limit.begin(), limit.end());
  // The ROWNUM LIMIT, if any, ends the block, after ORDER BY as SQLite requires.
  return out;
}

void RewriteQuery(Nodes& q) {
  if (q.empty()) Unsupported("an empty query");
  if (q[0].is_word("WITH")) Unsupported("WITH");
  // A query wholly in parentheses is unwrapped, level by level through recursion: ((SELECT …))
  // becomes SELECT ….
  if (q.size() == 1 && q[0].is_query_group()) {
    Nodes inner = std::move(q[0].children);
    q = std::move(inner);
    RewriteQuery(q);
    return;
  }
  std::vector<Nodes> blocks(1);
  std::vector<Nodes> separators;
  for (size_t i = 0; i < q.size(); ++i) {
    Node& n = q[i];
    // Blocks are split at top-level set operators. MINUS becomes EXCEPT, and an ALL after an
    // operator travels with it.
    if (n.is_word("UNION") || n.is_word("INTERSECT") || n.is_word("MINUS")) {
      Nodes sep = {n.is_word("MINUS") ? MakeWord("EXCEPT") : std::move(n)};
      if (i + 1 < q.size() && q[i + 1].is_word("ALL")) sep.push_back(std::move(q[++i]));
      separators.push_back(std::move(sep));
      blocks.emplace_back();
    } else {
      blocks.back().push_back(std::move(n));
    }
  }
  Nodes out;
  for (size_t k = 0; k < blocks.size(); ++k) {
    if (!blocks[k].empty() && blocks[k][0].kind == TokenKind::Group) {
      Unsupported("a parenthesised query inside a compound query");
    }
    Nodes block = RewriteBlock(std::move(blocks[k]));
    if (blocks.size() > 1) {
      for (const Node& n : block) {
        // In SQLite a LIMIT in a compound query applies to the whole result, not to one block, so
        // a ROWNUM limit there has no equivalent.
        if (n.is_word("LIMIT")) Unsupported("ROWNUM conditions inside a compound query");
      }
    }
    if (k) out.insert(out.end(), separators[k - 1].begin(), separators[k - 1].end());
    out.insert(out.end(), block.begin(), block.end());
  }
  q = std::move(out);
}

// Oracle accepts "T.COL" where SQLite wants "COL" (INSERT column lists, SET targets).
Nodes StripQualifier(const Nodes& target) {
  // "E.SAL" gives "SAL", a bare name passes, and anything else is refused.
  if (target.size() == 3 && target[0].kind == TokenKind::Word && target[1].is_symbol(".") &&
      target[2].kind == TokenKind::Word) {
    return {target[2]};
  }
  if (target.size() != 1 || target[0].kind != TokenKind::Word) {
    Unsupported("target " + Describe(target, 0, target.size()));
  }
  return target;
}

// "T" or "T alias" at s[i…]; SQLite wants "T AS alias".
size_t TakeTable(const Nodes& s, size_t i, Nodes& out) {
  // Example: for "UPDATE EMP E SET …" it writes "EMP AS E" and returns the index of SET. A
  // qualified "S.EMP" is kept as it is.
  if (i >= s.size() || s[i].kind != TokenKind::Word) Unsupported("a statement without a table");
  out.push_back(s[i++]);
  if (i + 1 < s.size() && s[i].is_symbol(".") && s[i + 1].kind == TokenKind::Word) {
    out.push_back(s[i++]);
    out.push_back(s[i++]);
  }
  if (i < s.size() && s[i].kind == TokenKind::Word && !IsKeyword(s[i].upper) &&
      !s[i].is_word("SET") && !s[i].is_word("VALUES")) {
    out.push_back(MakeWord("AS"));
    out.push_back(s[i++]);
  }
  return i;
}

Nodes RewriteInsert(Nodes s) {
  if (s.size() < 3 || !s[1].is_word("INTO")) Unsupported("INSERT without INTO");
  Nodes out = {s[0], s[1]};
  size_t i = TakeTable(s, 2, out);
  // A non-query group right after the table is the column list, and its names lose their
  // qualifiers.
  if (i < s.size() && s[i].kind == TokenKind::Group && !s[i].is_query_group()) {
    std::vector<Nodes> cols = SplitAt(s[i].children, 0, s[i].children.size(), ",");
    for (Nodes& col : cols) col = StripQualifier(col);
    out.push_back(MakeGroup(JoinWith(cols, MakeSymbol(","))));
    ++i;
  }
  if (i >= s.size()) Unsupported("INSERT without values");
  if (s[i].is_word("VALUES")) {
    // VALUES must be followed by exactly one group and nothing else.
    if (i + 2 != s.size() || s[i + 1].kind != TokenKind::Group) Unsupported("this INSERT form");
    RewriteExpr(s[i + 1].children);
    out.push_back(s[i]);
    out.push_back(std::move(s[i + 1]));
    return out;
  }
  Nodes query;
  // Otherwise the rest of the statement is a query, bare or in one pair of parentheses.
  if (i + 1 == s.size() && s[i].is_query_group()) {
    query = std::move(s[i].children);  // INSERT INTO t (…) (SELECT …)
  } else {
    query = Slice(s, i, s.size());
  }
  RewriteQuery(query);
  out.insert(out.end(), query.begin(), query.end());
  return out;
}

Nodes RewriteUpdate(Nodes s) {
  Nodes out = {s[0]};
  size_t i = TakeTable(s, 1, out);
  if (i >= s.size() || !s[i].is_word("SET")) Unsupported("UPDATE without SET");
  out.push_back(s[i++]);
  // The first top-level WHERE ends the assignments; subqueries in the values sit inside groups and
  // do not stop the search.
  size_t where = i;
  while (where < s.size() && !s[where].is_word("WHERE")) ++where;
  std::vector<Nodes> sets = SplitAt(s, i, where, ",");
  for (size_t k = 0; k < sets.size(); ++k) {
    Nodes& a = sets[k];
    // Each assignment splits at its first top-level "=": "E.SAL = SAL * 2" gives the target SAL
    // and the value SAL * 2.
    size_t eq = 0;
    while (eq < a.size() && !a[eq].is_symbol("=")) ++eq;
    if (eq == a.size()) Unsupported("assignment " + Describe(a, 0, a.size()));
    Nodes target = StripQualifier(Slice(a, 0, eq));
    Nodes value = Slice(a, eq + 1, a.size());
    RewriteExpr(value);
    if (k) out.push_back(MakeSymbol(","));
    out.insert(out.end(), target.begin(), target.end());
    out.push_back(MakeSymbol("="));
    out.insert(out.end(), value.begin(), value.end());
  }
  if (where < s.size()) {
    Nodes cond = Slice(s, where + 1, s.size());
    if (ContainsWord(cond, "ROWNUM", false)) Unsupported("ROWNUM in UPDATE");
    // The marks are stripped from cond here, but a non-empty qualifier refuses the statement
    // anyway.
    if (!TakeOuterJoinMarks(cond).empty()) Unsupported("(+) in UPDATE");
    RewriteExpr(cond);
    out.push_back(s[where]);
    out.insert(out.end(), cond.begin(), cond.end());
  }
  return out;
}

Nodes RewriteDelete(Nodes s) {
  // FROM is optional after DELETE in Oracle, and the output always has it.
  Nodes out = {s[0], MakeWord("FROM")};
  size_t i = 1;
  if (i < s.size() && s[i].is_word("FROM")) ++i;
  i = TakeTable(s, i, out);
  if (i < s.size()) {
    // Anything after the table other than WHERE is refused.
    if (!s[i].is_word("WHERE")) Unsupported("DELETE " + Describe(s, i, s.size()));
    Nodes cond = Slice(s, i + 1, s.size());
    if (ContainsWord(cond, "ROWNUM", false)) Unsupported("ROWNUM in DELETE");
    RewriteExpr(cond);
    out.push_back(s[i]);
    out.insert(out.end(), cond.begin(), cond.end());
  }
  return out;
}

Nodes RewriteStatement(Nodes s) {
  if (s.empty()) Unsupported("an empty statement");
  // A statement ending in ";" is refused as Oracle refuses it. TranslateBlock removes the
  // separators before block statements reach here.
  if (s.back().is_symbol(";")) throw EOraError(911, "invalid character");
  const Node& first = s[0];
  // A statement that starts with a parenthesised group is taken as a query.
  if (first.is_word("SELECT") || first.is_word("WITH") || first.kind == TokenKind::Group) {
    RewriteQuery(s);
    return s;
  }
  if (first.is_word("INSERT")) return RewriteInsert(std::move(s));
  if (first.is_word("UPDATE")) return RewriteUpdate(std::move(s));
  if (first.is_word("DELETE")) return RewriteDelete(std::move(s));
  Unsupported("statement " + (first.kind == TokenKind::Word ? first.upper : first.text));
}

CallArgument ArgumentOf(const Nodes& a, const std::string& proc, size_t index) {
  CallArgument arg;
  // A bind gives its upper-case name; the NULL word leaves the argument with neither a bind nor a
  // literal.
  if (a.size() == 1 && a[0].kind == TokenKind::Bind) {
    arg.bind = a[0].upper;
  } else if (a.size() == 1 && a[0].kind == TokenKind::String) {
    std::string text;
    const std::string& lit = a[0].text;
    // The loop strips the outer quotes and collapses each doubled quote, so 'it''s' gives it's. An
    // empty text leaves the literal unset, the same as NULL.
    for (size_t i = 1; i + 1 < lit.size(); ++i) {
      text += lit[i];
      if (lit[i] == '\'') ++i;
    }
    if (!text.empty()) arg.literal = text;
  } else if (a.size() == 1 && a[0].is_word("NULL")) {
  } else if ((a.size() == 1 && a[0].kind == TokenKind::Number) ||
             (a.size() == 2 && a[0].is_symbol("-") && a[1].kind == TokenKind::Number)) {
    // A leading minus is folded into the text. Text without ".", "e" or "E" becomes int64_t and
    // other numbers become double: "-5" gives -5 and "1e3" gives 1000.0.
    const std::string text = (a.size() == 2 ? "-" : "") + a.back().text;
    if (text.find_first_of(".eE") == std::string::npos) {
      arg.literal = static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
    } else {
      arg.literal = std::strtod(text.c_str(), nullptr);
    }
  } else {
    Unsupported("argument " + std::to_string(index + 1) + " of " + proc +
                " (only binds and literals)");
  }
  return arg;
}

Translation TranslateBlock(Nodes s) {
  if (s[0].is_word("DECLARE")) Unsupported("DECLARE blocks");
  size_t end = s.size();
  // The block's own ";" after END is optional.
  if (end && s[end - 1].is_symbol(";")) --end;
  if (end < 2 || !s[end - 1].is_word("END")) Unsupported("a block without END");
  Translation t;
  t.kind = Translation::Kind::Block;
  // Statements between BEGIN and END are split at top-level ";", and empty statements and NULL;
  // are skipped.
  for (Nodes& st : SplitAt(s, 1, end - 1, ";")) {
    if (st.empty() || (st.size() == 1 && st[0].is_word("NULL"))) continue;
    const Node& first = st[0];
    if (first.is_word("INSERT") || first.is_word("UPDATE") || first.is_word("DELETE")) {
      BlockStep step;
      // DML is translated as a full statement and kept as SQL text in its step.
      step.sql = Emit(RewriteStatement(std::move(st)));
      t.steps.push_back(std::move(step));
      continue;
    }
    // What remains must be a procedure call: a dotted name, an optional argument group and nothing
    // after it.
    if (first.kind != TokenKind::Word || IsKeyword(first.upper) || first.is_word("BEGIN") ||
        first.is_word("IF") || first.is_word("EXCEPTION") || first.is_word("SELECT")) {
      Unsupported("PL/SQL statement " + Describe(st, 0, st.size()));
    }
    std::string name = first.upper;
    size_t i = 1;
    while (i + 1 < st.size() && st[i].is_symbol(".") && st[i + 1].kind == TokenKind::Word) {
      name += "." + st[i + 1].upper;
      i += 2;
    }
    Nodes args;
    if (i < st.size() && st[i].kind == TokenKind::Group) args = std::move(st[i++].children);
    if (i != st.size()) Unsupported("PL/SQL statement " + Describe(st, 0, st.size()));
    // Calls under DBMS_APPLICATION_INFO are dropped without a step.
    if (name.rfind("DBMS_APPLICATION_INFO.", 0) == 0) continue;  // session labels
    BlockStep step;
    step.procedure = name;
    if (!args.empty()) {
      const std::vector<Nodes> parts = SplitAt(args, 0, args.size(), ",");
      for (size_t k = 0; k < parts.size(); ++k) {
        step.arguments.push_back(ArgumentOf(parts[k], name, k));
      }
    }
    t.steps.push_back(std::move(step));
  }
  // A block whose statements were all skipped or dropped becomes a NoOp.
  if (t.steps.empty()) t.kind = Translation::Kind::NoOp;
  return t;
}

}  // namespace

Translation TranslateUncached(const std::string& oracle_sql) {
  Nodes s = Parse(oracle_sql);
  // Text holding only blanks or comments parses to no nodes.
  if (s.empty()) throw EOraError(900, "invalid SQL statement");
  if (s[0].is_word("BEGIN") || s[0].is_word("DECLARE")) return TranslateBlock(std::move(s));
  if (s[0].is_word("ALTER")) {
    // ALTER SESSION is accepted as a NoOp, and any other ALTER is refused.
    if (s.size() > 1 && s[1].is_word("SESSION")) return Translation{Translation::Kind::NoOp, "", {}};
    Unsupported("ALTER " + (s.size() > 1 ? s[1].upper : std::string()));
  }
  Translation t;
  // For a plain statement, t keeps its default kind and carries the SQLite text.
  t.sql = Emit(RewriteStatement(std::move(s)));
  return t;
}

std::shared_ptr<const Translation> Translate(const std::string& oracle_sql) {
  // Statements with literal page bounds make the set of texts open-ended:
  // the cache is emptied when it grows past a bound.
  constexpr size_t kMaxEntries = 4096;
  static std::shared_mutex mutex;
  static std::unordered_map<std::string, std::shared_ptr<const Translation>> cache;
  {
    // Lookups share the lock, and translation runs with no lock held. Two threads that miss on the
    // same text may therefore both translate it, and emplace keeps whichever entry came first.
    std::shared_lock lock(mutex);
    const auto it = cache.find(oracle_sql);
    if (it != cache.end()) return it->second;
  }
  // A translation that throws never reaches the cache, so a failing text is translated again on
  // each call.
  auto t = std::make_shared<const Translation>(TranslateUncached(oracle_sql));
  std::unique_lock lock(mutex);
  // When the cache holds kMaxEntries it is emptied whole before the new entry goes in. The
  // shared_ptrs that callers hold keep their translations alive past the clear.
  if (cache.size() >= kMaxEntries) cache.clear();
  cache.emplace(oracle_sql, t);
  return t;
}

}  // namespace qk::db::sqlite
