/*
 * Injects failures and delays into library calls from two environment variables, parsed into rule
 * lists once on first use. Each checked call bumps a per-name counter under a mutex and picks the
 * slow and fail rules matching that count. It then raises ORA-03114 if the server is already dead,
 * sleeps, and throws the chosen code. A connection-ending code also marks the server dead, so that
 * connection's later calls fail.
 */
#include "faults.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace oci_sqlite {
namespace {

struct Rule {
  std::string call;
  long nth = 0;  // 0: every call
  long value = 0;
};

std::vector<Rule> ParseRules(const char* var) {
  std::vector<Rule> rules;
  const char* text = std::getenv(var);
  if (!text) return rules;
  std::stringstream all(text);
  for (std::string item; std::getline(all, item, ',');) {
    std::stringstream parts(item);
    std::string call, nth, value;
    // An item without three colon-separated parts is skipped. The value runs to the end of the
    // item, and a non-numeric N reads as 0, which matches every call.
    if (!std::getline(parts, call, ':') || !std::getline(parts, nth, ':') ||
        !std::getline(parts, value))
      continue;
    rules.push_back({call, nth == "*" ? 0 : std::atol(nth.c_str()), std::atol(value.c_str())});
  }
  return rules;
}

struct Faults {
  std::mutex mutex;
  std::vector<Rule> fail = ParseRules("QK_OCI_FAIL");
  std::vector<Rule> slow = ParseRules("QK_OCI_SLOW");
  std::map<std::string, long> counts;
};

Faults& State() {
  static Faults faults;
  return faults;
}

bool Matches(const Rule& r, const std::string& call, long count) {
  const bool named = r.call == call || (r.call == "execute" && call == "OCIStmtExecute");
  return named && (r.nth == 0 || r.nth == count);
}

}  // namespace

bool EndsConnection(int code) {
  switch (code) {
    case 28:
    case 1012:
    case 1092:
    case 3113:
    case 3114:
    case 3135:
    case 12537:
    case 12547:
    case 12570:
      return true;
    default:
      return false;
  }
}

int PasswordExpiresInDays() {
  const char* days = std::getenv("QK_OCI_PASSWORD_EXPIRES");
  return days && *days ? std::atoi(days) : -1;
}

void CheckFaults(const char* call, Svc* svc) {
  Faults& f = State();
  long sleep_ms = 0;
  int code = 0;
  // With no rules, the counters are never touched and no lock is taken.
  if (!f.fail.empty() || !f.slow.empty()) {
    std::lock_guard<std::mutex> lock(f.mutex);
    const long count = ++f.counts[call];
    // A later matching rule overrides an earlier one for the same count.
    for (const Rule& r : f.slow)
      if (Matches(r, call, count)) sleep_ms = r.value;
    for (const Rule& r : f.fail)
      if (Matches(r, call, count)) code = static_cast<int>(r.value);
  }
  // This is checked after counting, so calls on a dead server still advance their counts.
  if (svc && svc->server && svc->server->dead) Fail(3114);
  if (sleep_ms > 0) {
    const uint32_t timeout = svc ? svc->call_timeout_ms : 0;
    // With MS 500 and a 200 ms timeout, the call sleeps 200 ms and then fails with ORA-03156.
    if (timeout > 0 && static_cast<uint32_t>(sleep_ms) > timeout) {
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      Fail(3156);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(sleep_ms));
  }
  if (code) {
    if (EndsConnection(code) && svc && svc->server) svc->server->dead = true;
    Fail(code);
  }
}

}  // namespace oci_sqlite
