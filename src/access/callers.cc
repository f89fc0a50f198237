/*
 * Reads, edits and writes the callers file, and checks presented credentials against it.
 * CallersFile keeps every line in order: comments as text, callers as a name and a parsed hash.
 * Format writes back what Parse read, with each caller line rebuilt. CallerTable wraps one parsed
 * file and uses its mutex to guard a map of recent successful checks, keyed by a process-secret
 * HMAC of name and password, so a repeat call skips the PBKDF2 derivation.
 */
#include "access/callers.h"

#include <charconv>
#include <stdexcept>

#include "base/utf8.h"

namespace qk::host {
namespace {

// The number of entries good_ may hold before Check prunes the expired ones, or drops them all.
constexpr size_t kMaxRemembered = 4096;

std::string FormatHash(const PasswordHash& h) {
  return std::string(kPasswordAlgorithm) + "$" + std::to_string(h.iterations) + "$" +
         ToHex(h.salt) + "$" + ToHex(h.hash);
}

std::optional<PasswordHash> ParseHash(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t end = text.find('$', at);
    // Splits on every '$' and keeps empty parts, so a hash with one '$' too many fails the count
    // of four.
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (parts.size() != 4 || parts[0] != kPasswordAlgorithm) return std::nullopt;
  PasswordHash h;
  // The r.ptr test refuses text after the digits, such as "100x".
  const auto r = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), h.iterations);
  if (r.ec != std::errc() || r.ptr != parts[1].data() + parts[1].size()) return std::nullopt;
  auto salt = FromHex(parts[2]);
  auto hash = FromHex(parts[3]);
  if (!salt || !hash) return std::nullopt;
  h.salt = std::move(*salt);
  h.hash = std::move(*hash);
  if (!h.plausible()) return std::nullopt;
  return h;
}

// The process's key for the cache of good checks.
const std::string& DigestKey() {
  // Made once per process on first use, so digests match only within one run.
  static const std::string key = [] {
    std::string k(32, '\0');
    RandomBytes(k.data(), k.size());
    return k;
  }();
  return key;
}

// Overwrites a text that held a password, in a way the compiler keeps.
void Wipe(std::string& text) {
  // Stores through a volatile pointer are kept even though message is destroyed right after.
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
}

}  // namespace

bool AcceptablePassword(std::string_view password) {
  for (const char c : password)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return is_valid_utf8(password);
}

bool ValidCallerName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-' || c == '@';
    if (!ok) return false;
  }
  return true;
}

CallersFile CallersFile::Parse(std::string_view text, const std::string& origin) {
  CallersFile file;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // CRLF files read like LF files; Format writes LF only.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto bad = [&](const std::string& why) {
      return std::invalid_argument(origin + ", line " + std::to_string(number) + ": " + why);
    };
    const size_t first = line.find_first_not_of(" \t");
    // Blank and comment lines are kept as they stand, without the stripped '\r'.
    if (first == std::string_view::npos || line[first] == '#') {
      file.lines_.push_back({std::string(line), "", {}});
      continue;
    }
    const size_t colon = line.find(':');
    // Everything after the first ':' is the hash text, which ParseHash splits further.
    const std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos || !ValidCallerName(name))
      throw bad("not a caller (NAME:HASH, the name made of letters, digits, . _ - @)");
    const std::optional<PasswordHash> hash = ParseHash(line.substr(colon + 1));
    if (!hash)
      throw bad("the hash of caller " + std::string(name) + " is not " + kPasswordAlgorithm +
                "$ITERATIONS$SALT$HASH");
    // Duplicates are found by scanning the lines parsed so far.
    if (file.Find(name)) throw bad("caller " + std::string(name) + " is listed twice");
    file.lines_.push_back({"", std::string(name), *hash});
  }
  return file;
}

std::string CallersFile::Format() const {
  std::string out;
  for (const Line& l : lines_)
    out += (l.name.empty() ? l.text : l.name + ":" + FormatHash(l.hash)) + "\n";
  return out;
}

const PasswordHash* CallersFile::Find(std::string_view name) const {
  for (const Line& l : lines_)
    if (!l.name.empty() && l.name == name) return &l.hash;
  return nullptr;
}

std::vector<std::string> CallersFile::Names() const {
  std::vector<std::string> names;
  for (const Line& l : lines_)
    if (!l.name.empty()) names.push_back(l.name);
  return names;
}

bool CallersFile::Set(const std::string& name, const PasswordHash& hash) {
  for (Line& l : lines_) {
    // An existing caller keeps its place in the file.
    if (l.name == name) {
      l.hash = hash;
      return false;
    }
  }
  lines_.push_back({"", name, hash});
  return true;
}

bool CallersFile::Remove(std::string_view name) {
  for (auto it = lines_.begin(); it != lines_.end(); ++it) {
    if (!it->name.empty() && it->name == name) {
      lines_.erase(it);
      return true;
    }
  }
  return false;
}

std::string CallerTable::Digest(std::string_view name, std::string_view password) const {
  // The name's length first, so that no other split of the same bytes into
  // name and password has the same digest.
  std::string message = std::to_string(name.size());
  message += ':';
  message += name;
  message += password;
  std::string digest = HmacSha256(DigestKey(), message);
  Wipe(message);
  return digest;
}

bool CallerTable::Remembered(std::string_view name, std::string_view password,
                             Clock::time_point now) const {
  const std::string digest = Digest(name, password);
  std::lock_guard<std::mutex> lock(mu_);
  // An expired entry answers false but stays in the map until a full map is pruned.
  const auto it = good_.find(digest);
  return it != good_.end() && it->second > now;
}

bool CallerTable::Check(std::string_view name, std::string_view password,
                        Clock::time_point now) const {
  // Refused before any digest or derivation; see AcceptablePassword.
  if (!AcceptablePassword(password)) return false;
  if (Remembered(name, password, now)) return true;
  const PasswordHash* stored = file_.Find(name);
  if (!stored) {
    // An unknown name costs the same derivation as a known one, so timing does not tell which
    // names exist.
    SpendPasswordEffort(password, kCallerPasswordIterations);
    return false;
  }
  // A failed match is not remembered, so every wrong guess pays a full derivation.
  if (!PasswordMatches(password, *stored)) return false;
  // The HMAC is computed before the lock is taken, so other threads do not wait on it.
  const std::string digest = Digest(name, password);
  std::lock_guard<std::mutex> lock(mu_);
  // When the map is full, expired entries go first; if all are still live, the whole map is
  // dropped, and later callers pay one derivation each again.
  if (good_.size() >= kMaxRemembered) {
    for (auto it = good_.begin(); it != good_.end();)
      it = it->second <= now ? good_.erase(it) : std::next(it);
    if (good_.size() >= kMaxRemembered) good_.clear();
  }
  // Storing the digest again renews its expiry to now + kRemembered.
  good_[digest] = now + kRemembered;
  return true;
}

}  // namespace qk::host
