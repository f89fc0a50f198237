/*
 * Turns Oracle SQL text into a tree of Nodes and back into SQLite text. Tokenize scans the bytes
 * once, dropping blanks and comments and producing words, quoted names, string literals, numbers,
 * binds and symbols, with "( + )" merged into one outer-join symbol. Parse then nests that flat
 * list, so that each "(" … ")" becomes a Group node whose children are the tokens between them.
 * Emit walks such a tree and writes the tokens with single blanks, binds in upper case. Malformed
 * input stops the scan with an EOraError carrying an Oracle error number and message.
 */
#include "db/sqlite/tokenizer.h"

#include <cctype>

#include "db/ora_error.h"

namespace qk::db::sqlite {
namespace {

// Bytes at or above 0x80 count as letters, so each byte of a UTF-8 encoded non-ASCII identifier
// stays inside one word.
bool word_start(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool word_char(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

std::string upper_ascii(std::string s) {
  // The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative values,
  // which the C library does not accept.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<Node> Tokenize(const std::string& s) {
  std::vector<Node> out;
  size_t i = 0;
  const size_t n = s.size();
  // Returns the first index at or after k that is not a blank, or n.
  auto skip_blanks = [&](size_t k) {
    while (k < n && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    return k;
  };
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      if (end == std::string::npos) throw EOraError(1742, "comment not properly terminated");
      i = end + 2;
    } else if (c == '\'') {
      size_t k = i + 1;
      // Two quotes in a row are an escaped quote and stay inside the literal. The token's text
      // keeps both outer quotes and the doubled ones: 'it''s' is one token with exactly that text.
      for (;;) {
        if (k >= n) throw EOraError(1756, "quoted string not properly terminated");
        if (s[k] == '\'') {
          if (k + 1 < n && s[k + 1] == '\'') {
            k += 2;
            continue;
          }
          break;
        }
        ++k;
      }
      out.push_back({TokenKind::String, s.substr(i, k + 1 - i), "", {}});
      i = k + 1;
    } else if (c == '"') {
      // A quoted name ends at the next double quote, and its text keeps the quotes.
      const size_t end = s.find('"', i + 1);
      if (end == std::string::npos) throw EOraError(1740, "missing double quote in identifier");
      out.push_back({TokenKind::QuotedName, s.substr(i, end + 1 - i), "", {}});
      i = end + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      size_t k = i;
      while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
      if (k < n && s[k] == '.') {
        ++k;
        while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
      }
      // An exponent is taken only when digits follow the optional sign: "1.5e+3" is one number,
      // while in "2e" the number is "2" and "e" starts a word.
      if (k < n && (s[k] == 'e' || s[k] == 'E')) {
        size_t e = k + 1;
        if (e < n && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < n && std::isdigit(static_cast<unsigned char>(s[e]))) {
          k = e;
          while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        }
      }
      out.push_back({TokenKind::Number, s.substr(i, k - i), "", {}});
      i = k;
    } else if (word_start(c)) {
      size_t k = i;
      while (k < n && word_char(static_cast<unsigned char>(s[k]))) ++k;
      std::string w = s.substr(i, k - i);
      out.push_back({TokenKind::Word, w, upper_ascii(w), {}});
      i = k;
    } else if (c == ':') {
      if (i + 1 < n && s[i + 1] == '=') {
        out.push_back({TokenKind::Symbol, ":=", "", {}});
        i += 2;
        continue;
      }
      // Blanks may separate the colon from the name: ": id" gives a Bind whose text is ": id" and
      // whose upper is "ID". A colon followed by no name throws.
      const size_t k = skip_blanks(i + 1);
      if (k < n && word_start(static_cast<unsigned char>(s[k]))) {
        size_t e = k;
        while (e < n && word_char(static_cast<unsigned char>(s[e]))) ++e;
        out.push_back({TokenKind::Bind, s.substr(i, e - i), upper_ascii(s.substr(k, e - k)), {}});
        i = e;
      } else {
        throw EOraError(911, "invalid character: bind without a name");
      }
    } else if (c == '(') {
      // "(+)" with any blanks inside is the outer-join mark.
      size_t k = skip_blanks(i + 1);
      if (k < n && s[k] == '+') {
        k = skip_blanks(k + 1);
        if (k < n && s[k] == ')') {
          out.push_back({TokenKind::Symbol, "(+)", "", {}});
          i = k + 1;
          continue;
        }
      }
      out.push_back({TokenKind::Symbol, "(", "", {}});
      ++i;
    } else {
      // No two entries share both characters, so at most one matches and the symbol is then two
      // characters long. Any other character, including ")", "," and ";", is a symbol by itself.
      static const char* const kTwo[] = {"<=", ">=", "<>", "!=", "||", "=>", "**", ".."};
      std::string sym(1, static_cast<char>(c));
      for (const char* t : kTwo) {
        if (i + 1 < n && s[i] == t[0] && s[i + 1] == t[1]) sym = t;
      }
      out.push_back({TokenKind::Symbol, sym, "", {}});
      i += sym.size();
    }
  }
  return out;
}

}  // namespace

bool Node::is_query_group() const {
  return kind == TokenKind::Group && !children.empty() &&
         (children[0].is_word("SELECT") || children[0].is_word("WITH"));
}

std::vector<Node> Parse(const std::string& sql) {
  std::vector<Node> tokens = Tokenize(sql);
  // The stack holds one node list per open parenthesis, with the top level at the bottom. The
  // "(+)" symbol is not "(", so it never opens a level.
  std::vector<std::vector<Node>> stack(1);
  for (Node& t : tokens) {
    if (t.is_symbol("(")) {
      stack.emplace_back();
    } else if (t.is_symbol(")")) {
      // A ")" with no open level throws at once; levels still open after the scan throw below.
      if (stack.size() == 1) throw EOraError(933, "SQL command not properly ended: unexpected ')'");
      Node g = MakeGroup(std::move(stack.back()));
      stack.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      stack.back().push_back(std::move(t));
    }
  }
  if (stack.size() != 1) throw EOraError(907, "missing right parenthesis");
  return std::move(stack[0]);
}

std::string Emit(const std::vector<Node>& nodes) {
  std::string out;
  const Node* prev = nullptr;
  for (const Node& n : nodes) {
    // Tokens get one blank between them except around "." and between a word and a group after it.
    // So T . COL gives "T.COL", and a call gives "NVL(a , b)", since the comma is spaced like any
    // symbol.
    const bool glue = prev && (n.is_symbol(".") || prev->is_symbol(".") ||
                               (n.kind == TokenKind::Group && prev->kind == TokenKind::Word));
    if (prev && !glue) out += ' ';
    switch (n.kind) {
      case TokenKind::Group:
        out += '(';
        out += Emit(n.children);
        out += ')';
        break;
      case TokenKind::Bind:
        // A bind is written from its upper-case name, so ": id" comes out as ":ID".
        out += ':';
        out += n.upper;
        break;
      default:
        out += n.text;
    }
    prev = &n;
  }
  return out;
}

// These build nodes shaped like the ones Tokenize produces, so is_word and is_symbol treat both
// alike.
Node MakeWord(const std::string& w) { return {TokenKind::Word, w, upper_ascii(w), {}}; }
Node MakeSymbol(const std::string& s) { return {TokenKind::Symbol, s, "", {}}; }
Node MakeGroup(std::vector<Node> children) {
  return {TokenKind::Group, "", "", std::move(children)};
}

}  // namespace qk::db::sqlite
