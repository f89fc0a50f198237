// The callers of `serve`: a text file named by the start-up file
// ([SERVICO] USUARIOS=), one caller per line,
//
//   NAME:PBKDF2-HMAC-SHA256$ITERATIONS$SALT$HASH
//
// with the salt and the hash in hexadecimal. Blank lines and lines beginning
// with "#" are comments and are kept when the file is rewritten. The clear
// password is never written; `ecommerce_qk caller add NAME` makes the lines.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/password_hash.h"

namespace qk::host {

// Iterations for new caller hashes. Checking one costs tens of milliseconds,
// which successful checks pay once (CallerTable caches them).
inline constexpr int kCallerPasswordIterations = 100000;

// 1 to 64 characters among letters, digits, ".", "_", "-" and "@": a name
// that HTTP Basic can carry (no ":") and a log line can show as it is.
bool ValidCallerName(std::string_view name);

// Whether `password` can be a caller's: UTF-8 text without control
// characters (bytes below 0x20, DEL). A password is the HMAC key of
// PBKDF2-HMAC, which makes other byte strings its equivalents: itself
// followed by NUL bytes, and for one longer than 64 bytes its 32-byte SHA-256
// digest. None of them is such a text (NUL is a control character; a
// digest is one by chance only, about once in 10^11 passwords), so a
// presented password that is not one is wrong without a derivation, and
// `caller add` takes no other.
bool AcceptablePassword(std::string_view password);

class CallersFile {
 public:
  // Throws std::invalid_argument naming `origin` and the line number of a
  // line that is neither a comment nor a well-formed caller, or of a name
  // given twice.
  static CallersFile Parse(std::string_view text, const std::string& origin);

  // The file's text: the lines in their order, LF-terminated.
  std::string Format() const;

  const PasswordHash* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
  // Adds the caller at the end, or replaces its hash where it stands. True
  // when it was added.
  bool Set(const std::string& name, const PasswordHash& hash);
  // False when there was no such caller.
  bool Remove(std::string_view name);

 private:
  struct Line {
    std::string text;  // a comment's text; "" for a caller (formatted anew)
    std::string name;  // "" for a comment
    PasswordHash hash;
  };
  std::vector<Line> lines_;
};

// A parsed callers file with its cache of recent successful checks, shared
// by the server's threads. One table lives as long as one version of the
// file, so a changed or removed password takes effect at once.
class CallerTable {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a successful check is remembered.
  static constexpr Clock::duration kRemembered = std::chrono::seconds(60);

  explicit CallerTable(CallersFile file) : file_(std::move(file)) {}

  // Whether `name` and `password` are a caller's (never when the password is
  // not AcceptablePassword). Checking a password costs
  // one PBKDF2 derivation; a pair checked successfully within kRemembered is
  // answered from memory. The memory holds no password: its keys are a keyed
  // digest (HMAC-SHA256 under a random key of this process) of name and
  // password.
  bool Check(std::string_view name, std::string_view password, Clock::time_point now) const;
  // Whether the pair is remembered as good (no derivation).
  bool Remembered(std::string_view name, std::string_view password, Clock::time_point now) const;

  const CallersFile& file() const { return file_; }

 private:
  std::string Digest(std::string_view name, std::string_view password) const;

  const CallersFile file_;
  mutable std::mutex mu_;
  mutable std::unordered_map<std::string, Clock::time_point> good_;  // digest -> expiry
};

}  // namespace qk::host
