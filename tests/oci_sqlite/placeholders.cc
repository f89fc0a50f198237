/*
 * Finds a statement's bind placeholders by one left-to-right scan and classifies the statement by
 * its first keyword. StatementType and ScanPlaceholders both read that keyword through FirstWord,
 * which skips leading whitespace, open parentheses and comments. ScanPlaceholders returns nothing
 * for CREATE, DROP, ALTER, GRANT, REVOKE and TRUNCATE. Otherwise it steps over q-quoted and plain
 * literals, quoted identifiers and comments, and records each colon followed by a name. A flag,
 * after_literal, keeps a colon that comes after a literal from counting.
 */
#include "placeholders.h"

#include <cctype>

#include "oci_sqlite.h"

namespace oci_sqlite {
namespace {

// Bytes from 0x80 up count as name characters, so UTF-8 letters stay inside a name instead of
// ending it.
bool NameChar(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

std::string FirstWord(const std::string& sql) {
  size_t i = 0;
  for (;;) {
    while (i < sql.size() && (std::isspace(static_cast<unsigned char>(sql[i])) || sql[i] == '('))
      ++i;
    if (sql.compare(i, 2, "--") == 0) {
      i = sql.find('\n', i);
      if (i == std::string::npos) return "";
      continue;
    }
    if (sql.compare(i, 2, "/*") == 0) {
      i = sql.find("*/", i + 2);
      if (i == std::string::npos) return "";
      i += 2;
      continue;
    }
    break;
  }
  std::string word;
  // Only letters are taken, so the word ends at the first digit, underscore or punctuation.
  while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++])));
  return word;
}

// The closer of a q'…' literal opened with `c`.
char QuoteCloser(char c) {
  switch (c) {
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    case '(':
      return ')';
    default:
      return c;
  }
}

}  // namespace

// Anything not listed, e.g. GRANT or a blank statement, is kStmtUnknown.
uint16_t StatementType(const std::string& sql) {
  const std::string w = FirstWord(sql);
  if (w == "SELECT" || w == "WITH") return kStmtSelect;
  if (w == "UPDATE") return kStmtUpdate;
  if (w == "DELETE") return kStmtDelete;
  if (w == "INSERT") return kStmtInsert;
  if (w == "CREATE") return kStmtCreate;
  if (w == "DROP") return kStmtDrop;
  if (w == "ALTER") return kStmtAlter;
  if (w == "BEGIN") return kStmtBegin;
  if (w == "DECLARE") return kStmtDeclare;
  if (w == "CALL") return kStmtCall;
  if (w == "MERGE") return kStmtMerge;
  return kStmtUnknown;
}

std::vector<Placeholder> ScanPlaceholders(const std::string& sql) {
  std::vector<Placeholder> out;
  const uint16_t type = StatementType(sql);
  if (type == kStmtCreate || type == kStmtDrop || type == kStmtAlter) return out;
  const std::string first = FirstWord(sql);
  // GRANT, REVOKE and TRUNCATE have no statement type of their own, so they are caught by their
  // word.
  if (first == "GRANT" || first == "REVOKE" || first == "TRUNCATE") return out;
  bool after_literal = false;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    // A q literal starts only where q is not the tail of a name; its closer is the bracket's
    // partner followed by a quote, so q'[:y ']' ends at "]'" and ignores the inner quote.
    if ((c == 'q' || c == 'Q') && i + 2 < sql.size() && sql[i + 1] == '\'' &&
        (i == 0 || !NameChar(static_cast<unsigned char>(sql[i - 1])))) {
      const char closer = QuoteCloser(sql[i + 2]);
      size_t end = i + 3;
      while (end + 1 < sql.size() && !(sql[end] == closer && sql[end + 1] == '\'')) ++end;
      // With no closer the inner loop stops at the last character and i passes the end, which ends
      // the scan.
      i = end + 2;
      after_literal = true;
      continue;
    }
    // A doubled quote stays inside the literal, so 'it''s :x' is one literal and :x is skipped.
    if (c == '\'') {
      size_t end = i + 1;
      for (; end < sql.size(); ++end) {
        if (sql[end] != '\'') continue;
        if (end + 1 < sql.size() && sql[end + 1] == '\'') {
          ++end;
          continue;
        }
        break;
      }
      i = end + 1;
      after_literal = true;
      continue;
    }
    if (c == '"') {
      const size_t end = sql.find('"', i + 1);
      i = end == std::string::npos ? sql.size() : end + 1;
      // A quoted identifier does not block a following colon the way a literal does.
      after_literal = false;
      continue;
    }
    if (sql.compare(i, 2, "--") == 0) {
      const size_t end = sql.find('\n', i);
      i = end == std::string::npos ? sql.size() : end + 1;
      continue;
    }
    if (sql.compare(i, 2, "/*") == 0) {
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? sql.size() : end + 2;
      continue;
    }
    // Whitespace does not reset after_literal (see the end of the loop), so in "'a' :x" the colon
    // is still ignored.
    if (c == ':' && !after_literal) {
      size_t j = i + 1;
      while (j < sql.size() && (sql[j] == ' ' || sql[j] == '\t')) ++j;
      if (j < sql.size()) {
        const auto d = static_cast<unsigned char>(sql[j]);
        std::string name;
        size_t k = j;
        // A letter starts an upper-cased name, a digit a positional name such as "2", a double
        // quote a name kept as written; anything else, as in ":=", leaves name empty.
        if (std::isalpha(d)) {
          while (k < sql.size() && NameChar(static_cast<unsigned char>(sql[k])))
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[k++])));
        } else if (std::isdigit(d)) {
          while (k < sql.size() && std::isdigit(static_cast<unsigned char>(sql[k])))
            name += sql[k++];
        } else if (d == '"') {
          const size_t end = sql.find('"', j + 1);
          if (end != std::string::npos) {
            name = sql.substr(j + 1, end - j - 1);
            k = end + 1;
          }
        }
        if (!name.empty()) {
          // The offset stored is that of the colon, and scanning resumes after the name.
          out.push_back({name, i});
          i = k;
          continue;
        }
      }
    }
    if (!std::isspace(static_cast<unsigned char>(c))) after_literal = false;
    ++i;
  }
  return out;
}

}  // namespace oci_sqlite
