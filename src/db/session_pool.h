// Database sessions for one call, and the sessions that `serve` keeps between
// calls.
//
// A SessionLease is a connected session held by one user. Released, it goes
// back to its pool (serve) or is disconnected (CGI, no pool).
//
// The pool keys idle sessions by server, user and password (a digest of them,
// so no password is kept in the pool) and by role: a session on which the ERP
// tool ran its session statements is never handed out as a main session, nor
// the other way round. Only a session that connected successfully ever enters
// the pool, so credentials that fail keep failing on every call. A session
// goes back only when it is connected and holds no open transaction (it is
// rolled back first); otherwise it is disconnected and dropped. Sessions idle
// longer than the pool's age limit are dropped instead of reused, and so is
// one that says it can no longer serve (Session::Reusable: a session whose
// server went away, a database file that was replaced).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/query.h"

namespace qk::db {

struct Credentials {
  std::string server;
  std::string user;
  std::string password;
  // Applied to the session on every acquisition (not part of the pool key).
  std::chrono::milliseconds call_timeout{0};
};

// Credentials as the strings of their holder, which outlive the call they are
// handed to: a call's login copies nothing of what its connection holds.
struct CredentialsRef {
  CredentialsRef(const std::string& server_, const std::string& user_, const std::string& password_,
                 std::chrono::milliseconds call_timeout_ = std::chrono::milliseconds(0))
      : server(server_), user(user_), password(password_), call_timeout(call_timeout_) {}
  CredentialsRef(const Credentials& c)  // NOLINT: converts like the struct it stands for
      : CredentialsRef(c.server, c.user, c.password, c.call_timeout) {}

  const std::string& server;
  const std::string& user;
  const std::string& password;
  std::chrono::milliseconds call_timeout;
};

enum class SessionRole { kMain, kTool };

// What tells the pool's sessions apart: the role, then the SHA-256 digest of
// the credentials and the base folder.
struct SessionKey {
  static constexpr size_t kDigestSize = 32;
  char bytes[1 + kDigestSize];
  std::string_view view() const { return {bytes, sizeof bytes}; }
};

class SessionPool;

class SessionLease {
 public:
  SessionLease() = default;
  SessionLease(SessionLease&& other) noexcept = default;
  SessionLease& operator=(SessionLease&& other) noexcept;
  ~SessionLease() { Release(); }

  Session* get() const { return session_.get(); }
  Session* operator->() const { return session_.get(); }
  Session& operator*() const { return *session_; }
  explicit operator bool() const { return session_ != nullptr; }

  // Gives the session back (or disconnects it); never throws.
  void Release() noexcept;

  // A lease of a connected session that belongs to no pool: released, it is
  // disconnected.
  static SessionLease Unpooled(std::unique_ptr<Session> session);

 private:
  friend class SessionPool;
  friend SessionLease OpenSession(const CredentialsRef&, const std::string&, SessionPool*,
                                  SessionRole);
  // Every session a lease takes comes through here (counted as in use until
  // released).
  void Hold(std::unique_ptr<Session> session);

  std::unique_ptr<Session> session_;
  std::weak_ptr<SessionPool> pool_;
  SessionKey key_{};
};

class SessionPool : public std::enable_shared_from_this<SessionPool> {
 public:
  struct Limits {
    size_t max_idle_per_key = 64;
    std::chrono::seconds max_idle_age{60};
  };

  // Create with std::make_shared: leases find their way back through a weak
  // reference, so leases that outlive the pool simply disconnect.
  SessionPool() : SessionPool(Limits{}) {}
  explicit SessionPool(Limits limits) : limits_(limits) {}
  SessionPool(const SessionPool&) = delete;
  SessionPool& operator=(const SessionPool&) = delete;

  // An idle session for these credentials and role, or a fresh login (whose
  // failure propagates as the backend raised it).
  SessionLease Acquire(const CredentialsRef& credentials, const std::string& base_dir,
                       SessionRole role);

  size_t IdleCount() const;

 private:
  friend class SessionLease;
  struct Idle {
    std::unique_ptr<Session> session;
    std::chrono::steady_clock::time_point since;
  };
  void GiveBack(const SessionKey& key, std::unique_ptr<Session> session) noexcept;
  // The most recently returned idle session of `key`, taken out of the pool.
  std::optional<Idle> TakeIdle(const SessionKey& key);

  // Looked up by a key's view, without making a string of it; a digest is
  // as good a hash as any, so its first bytes are taken as it.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const {
      size_t h = 0;
      if (key.size() < 1 + sizeof h) return std::hash<std::string_view>()(key);
      std::memcpy(&h, key.data() + 1, sizeof h);
      return h ^ static_cast<unsigned char>(key.front());
    }
  };

  const Limits limits_;
  mutable std::mutex mu_;
  std::unordered_map<std::string, std::vector<Idle>, KeyHash, std::equal_to<>> idle_;
};

// Logins to a database made by this process (through a pool or not).
struct LoginCounts {
  uint64_t succeeded = 0;
  uint64_t failed = 0;
};
LoginCounts Logins();

// Sessions held by leases of this process now (pooled or not): the ones in
// use by calls, where a pool's IdleCount are those waiting between calls.
uint64_t SessionsInUse();

// A connected session: from `pool` when there is one, else a fresh login that
// the lease disconnects when released.
SessionLease OpenSession(const CredentialsRef& credentials, const std::string& base_dir,
                         SessionPool* pool, SessionRole role);

}  // namespace qk::db
