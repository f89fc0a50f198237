/*
 * Hands out connected sessions through leases and keeps released ones idle under a key made of the
 * role and a SHA-256 digest of server, user, password and base folder. Acquire takes the newest
 * idle session of its key under the lock, checks its age and Reusable outside the lock, and logs
 * in afresh when none passes. Release resets the session and gives it back through GiveBack while
 * the pool still exists; otherwise it disconnects it. Process-wide relaxed counters track logins
 * (in Login) and sessions held by leases (in Hold and Release).
 */
#include "db/session_pool.h"

#include <atomic>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "base/password_hash.h"

namespace qk::db {
namespace {

// Disconnects and destroys a session and swallows any error, so that noexcept release paths can
// call it; a null session is ignored.
void Drop(std::unique_ptr<Session> session) noexcept {
  if (!session) return;
  try {
    if (session->Connected()) session->Disconnect();
  } catch (...) {
  }
}

// Rolls back whatever the user left open and restores the defaults of a fresh
// session; false when the session is not fit to be reused.
bool Reset(Session& session) noexcept {
  try {
    if (!session.Connected()) return false;
    if (session.InTransaction()) session.Rollback();
    session.SetAutoCommit(true);
    // Read again after auto-commit is restored: a session that still reports a transaction is
    // dropped, not pooled.
    return !session.InTransaction();
  } catch (...) {
    return false;
  }
}

SessionKey KeyOf(const CredentialsRef& c, const std::string& base_dir, SessionRole role) {
  const std::string* const parts[] = {&c.server, &c.user, &c.password, &base_dir};
  // Calls of one thread mostly log in with the same credentials: their digest
  // is kept with them (the start-up file's text, which holds them too, is
  // kept between calls as well), and made again only when one changes.
  thread_local std::string last[std::size(parts)];
  thread_local bool known = false;
  thread_local unsigned char last_digest[SessionKey::kDigestSize];
  bool same = known;
  // The digest is reused only when all four strings equal the ones seen last on this thread.
  for (size_t i = 0; same && i < std::size(parts); ++i) same = *parts[i] == last[i];
  if (!same) {
    std::string material;
    for (const std::string* part : parts) {
      char size[24];
      // Each part is prefixed by its decimal length and a colon, so moving characters between
      // parts changes the material: server "ab" and user "c" give "2:ab1:c…", while "a" and "bc"
      // give "1:a2:bc…".
      material.append(size, std::to_chars(size, size + sizeof size, part->size()).ptr);
      material += ':';
      material += *part;
    }
    unsigned char digest[kSha256Bytes];
    Sha256(material, digest);
    // The material and the previous cached strings hold the password, so they are wiped before
    // being released or overwritten.
    WipeSecret(material.data(), material.size());
    for (size_t i = 0; i < std::size(parts); ++i) {
      WipeSecret(last[i].data(), last[i].size());
      last[i] = *parts[i];
    }
    known = true;
    std::memcpy(last_digest, digest, sizeof last_digest);
  }
  SessionKey key;
  // The role byte comes first, so the same credentials give two distinct keys, 'M' for main and
  // 'T' for tool.
  key.bytes[0] = role == SessionRole::kMain ? 'M' : 'T';
  std::memcpy(key.bytes + 1, last_digest, sizeof last_digest);
  return key;
}

// An exception from Reusable counts as not usable, so a broken session is dropped rather than
// handed out.
bool Usable(Session& session, std::chrono::steady_clock::duration idle) noexcept {
  try {
    return session.Reusable(idle);
  } catch (...) {
    return false;
  }
}

std::atomic<uint64_t> logins_succeeded{0};
std::atomic<uint64_t> logins_failed{0};
std::atomic<uint64_t> sessions_in_use{0};

// Counts each attempt as a success or a failure and rethrows the backend's exception unchanged; a
// session that fails to connect is destroyed as the exception leaves.
std::unique_ptr<Session> Login(const CredentialsRef& c, const std::string& base_dir) {
  try {
    std::unique_ptr<Session> session = CreateSession(c.server, base_dir);
    // Set before Connect, so the timeout is already in place for the login.
    session->SetCallTimeout(c.call_timeout);
    session->Connect(c.user, c.password, c.server);
    logins_succeeded.fetch_add(1, std::memory_order_relaxed);
    return session;
  } catch (...) {
    logins_failed.fetch_add(1, std::memory_order_relaxed);
    throw;
  }
}

}  // namespace

SessionLease& SessionLease::operator=(SessionLease&& other) noexcept {
  if (this != &other) {
    // Releasing first gives back the session this lease held before it takes the other one.
    Release();
    session_ = std::move(other.session_);
    pool_ = std::move(other.pool_);
    key_ = std::move(other.key_);
  }
  return *this;
}

// The pool link stays empty, so Release disconnects this session instead of pooling it.
SessionLease SessionLease::Unpooled(std::unique_ptr<Session> session) {
  SessionLease lease;
  lease.Hold(std::move(session));
  return lease;
}

void SessionLease::Hold(std::unique_ptr<Session> session) {
  session_ = std::move(session);
  if (session_) sessions_in_use.fetch_add(1, std::memory_order_relaxed);
}

void SessionLease::Release() noexcept {
  if (!session_) return;
  // Decremented whether the session goes back to the pool or is dropped.
  sessions_in_use.fetch_sub(1, std::memory_order_relaxed);
  std::unique_ptr<Session> session = std::move(session_);
  // The session goes back only while the pool is alive and Reset succeeds; every other case
  // disconnects it.
  if (std::shared_ptr<SessionPool> pool = pool_.lock(); pool && Reset(*session)) {
    pool->GiveBack(key_, std::move(session));
  } else {
    Drop(std::move(session));
  }
  pool_.reset();
}

SessionLease SessionPool::Acquire(const CredentialsRef& credentials, const std::string& base_dir,
                                  SessionRole role) {
  SessionLease lease;
  lease.key_ = KeyOf(credentials, base_dir, role);
  // weak_from_this is empty unless the pool is owned by a shared_ptr, and then every lease simply
  // disconnects on release.
  lease.pool_ = weak_from_this();
  // Candidates are checked outside the lock: the check may go to the server.
  while (std::optional<Idle> idle = TakeIdle(lease.key_)) {
    const auto idle_for = std::chrono::steady_clock::now() - idle->since;
    // Age is tested first, so an expired session is never asked Reusable: with max_idle_age 0, any
    // measurable idle time drops it.
    if (idle_for <= limits_.max_idle_age && Usable(*idle->session, idle_for)) {
      lease.Hold(std::move(idle->session));
      // Reapplied because the timeout of this call may differ from the one the session last had.
      lease.session_->SetCallTimeout(credentials.call_timeout);
      break;
    }
    Drop(std::move(idle->session));
  }
  // A failed login leaves the lease empty, so nothing is counted as in use.
  if (!lease.session_) lease.Hold(Login(credentials, base_dir));
  return lease;
}

std::optional<SessionPool::Idle> SessionPool::TakeIdle(const SessionKey& key) {
  const std::lock_guard lock(mu_);
  const auto it = idle_.find(key.view());
  if (it == idle_.end()) return std::nullopt;
  std::vector<Idle>& list = it->second;
  if (list.empty()) return std::nullopt;
  // Last in, first out.
  Idle idle = std::move(list.back());
  list.pop_back();
  // An emptied list stays, so that giving the session back allocates nothing.
  return idle;
}

void SessionPool::GiveBack(const SessionKey& key, std::unique_ptr<Session> session) noexcept {
  try {
    const std::lock_guard lock(mu_);
    auto it = idle_.find(key.view());
    // A key seen for the first time gets its list here; an allocation failure lands in the catch,
    // and the session is dropped.
    if (it == idle_.end()) it = idle_.try_emplace(std::string(key.view())).first;
    std::vector<Idle>& list = it->second;
    if (list.size() < limits_.max_idle_per_key) {
      list.push_back({std::move(session), std::chrono::steady_clock::now()});
      return;
    }
  } catch (...) {
  }
  // Reached when the key's list is already at max_idle_per_key or when something threw.
  Drop(std::move(session));
}

size_t SessionPool::IdleCount() const {
  const std::lock_guard lock(mu_);
  size_t n = 0;
  // Lists left empty by TakeIdle add zero.
  for (const auto& [key, list] : idle_) n += list.size();
  return n;
}

uint64_t SessionsInUse() { return sessions_in_use.load(std::memory_order_relaxed); }

LoginCounts Logins() {
  return {logins_succeeded.load(std::memory_order_relaxed),
          logins_failed.load(std::memory_order_relaxed)};
}

SessionLease OpenSession(const CredentialsRef& credentials, const std::string& base_dir,
                         SessionPool* pool, SessionRole role) {
  // Without a pool, the lease has no pool link and disconnects the session on release.
  if (pool) return pool->Acquire(credentials, base_dir, role);
  SessionLease lease;
  lease.Hold(Login(credentials, base_dir));
  return lease;
}

}  // namespace qk::db
