/*
 * Scans Oracle SQL in one left-to-right pass. It steps over quoted text, q-quote literals and
 * comments, and collects named bind placeholders upper-cased, each once, in order of first use.
 */
#include "db/oracle/bind_names.h"

#include <algorithm>

namespace qk::db::oracle {
namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

char Closer(char c) {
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

std::vector<std::string> PlaceholderNames(std::string_view sql) {
  std::vector<std::string> names;
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    // A q-quote opens only when the q does not end a longer name. In "q'[it's]'", the literal
    // closes at "]'", so the inner apostrophe is skipped.
    if ((c == 'q' || c == 'Q') && i + 2 < n && sql[i + 1] == '\'' &&
        (i == 0 || !IsNameChar(sql[i - 1]))) {
      // Bracket openers map to their closers, and any other delimiter closes itself, as in q'!a!'.
      const char close = Closer(sql[i + 2]);
      size_t j = i + 3;
      while (j + 1 < n && !(sql[j] == close && sql[j + 1] == '\'')) ++j;
      // When the literal is unterminated, j stops at n-1 and i becomes n+1, which ends the loop.
      i = j + 2;
    } else if (c == '\'' || c == '"') {
      const size_t j = sql.find(c, i + 1);
      // A doubled quote, as in 'it''s', is read as two adjacent literals with nothing between
      // them.
      i = j == std::string_view::npos ? n : j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      const size_t j = sql.find('\n', i);
      i = j == std::string_view::npos ? n : j + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const size_t j = sql.find("*/", i + 2);
      i = j == std::string_view::npos ? n : j + 2;
    } else if (c == ':') {
      size_t j = i + 1;
      while (j < n && (sql[j] == ' ' || sql[j] == '\t')) ++j;
      if (j < n && IsNameStart(sql[j])) {
        const size_t start = j;
        while (j < n && IsNameChar(sql[j])) ++j;
        std::string name(sql.substr(start, j - start));
        for (char& ch : name) {
          // Plain ASCII upper-casing: subtracting 32 moves 'a'..'z' onto 'A'..'Z'.
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        }
        if (std::find(names.begin(), names.end(), name) == names.end()) {
          names.push_back(std::move(name));
        }
        i = j;
      } else {
        i = i + 1;  // ":=", a numbered or quoted placeholder
      }
    } else {
      ++i;
    }
  }
  return names;
}

}  // namespace qk::db::oracle
