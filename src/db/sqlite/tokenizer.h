// Oracle SQL split into tokens and nested into parenthesised groups: the
// representation on which the translator rewrites statements.
#pragma once

#include <string>
#include <vector>

namespace qk::db::sqlite {

enum class TokenKind {
  Word,        // identifier or keyword; `upper` holds it in upper case
  QuotedName,  // "name"
  String,      // 'text' (text holds the literal with its quotes)
  Number,
  Bind,        // :NAME or : NAME; `upper` holds the name without the colon
  Symbol,      // operators and punctuation, "(+)" included
  Group,       // a parenthesised list of nodes in `children`
};

struct Node {
  TokenKind kind = TokenKind::Symbol;
  std::string text;
  std::string upper;
  std::vector<Node> children;

  bool is_word(const char* w) const { return kind == TokenKind::Word && upper == w; }
  bool is_symbol(const char* s) const { return kind == TokenKind::Symbol && text == s; }
  // A group whose first node is the word SELECT or WITH.
  bool is_query_group() const;
};

// Tokens of `sql` without blanks and comments, nested by parentheses. Throws
// EOraError for an unterminated literal or unbalanced parentheses.
std::vector<Node> Parse(const std::string& sql);

// Text of nodes for SQLite, single blanks between tokens.
std::string Emit(const std::vector<Node>& nodes);

Node MakeWord(const std::string& w);
Node MakeSymbol(const std::string& s);
Node MakeGroup(std::vector<Node> children);

}  // namespace qk::db::sqlite
