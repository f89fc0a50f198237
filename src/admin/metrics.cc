/*
 * Counts SOAP outcomes, status codes, request latencies and refusals for serve and renders them,
 * with pool, login and process figures, in the Prometheus text format. The constructor lays out
 * `soap_` as fixed triples of ok, error and fault counters: one triple per port type, one per
 * operation, and a last triple for anything unknown. Record maps a call to its triple and updates
 * counts under `mu_`. Refused uses atomics without the lock. Write holds `mu_` only while copying
 * out the SOAP, latency and code counters.
 */
#include "admin/metrics.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>

#include "db/session_pool.h"
#include "platform/process_stats.h"

namespace qk::host {
namespace {

// The shortest text that reads back as `v` (0.0025, not 0.0025000000000000001).
std::string Number(double v) {
  char buf[64];
  // to_chars with no precision gives the shortest round-trip form and writes no terminator; the
  // returned `ptr` marks the end of the text.
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// The process's own metrics, under the names every Prometheus client library
// gives them, then the build's version.
void WriteProcess(std::string& out) {
  const platform::ProcessStats s = platform::ReadProcessStats();
  const struct {
    const char* name;
    const char* type;
    const char* help;
    // A reference into `s`, which outlives the loop; an empty optional means the platform could
    // not read that figure.
    const std::optional<double>& value;
  } figures[] = {
      {"process_cpu_seconds_total", "counter", "Total user and system CPU time spent in seconds.",
       s.cpu_seconds},
      {"process_start_time_seconds", "gauge",
       "Start time of the process since unix epoch in seconds.", s.start_time_seconds},
      {"process_resident_memory_bytes", "gauge", "Resident memory size in bytes.",
       s.resident_bytes},
      {"process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.", s.virtual_bytes},
      {"process_open_fds", "gauge", "Number of open file descriptors.", s.open_fds},
      {"process_max_fds", "gauge", "Maximum number of open file descriptors.", s.max_fds},
  };
  for (const auto& f : figures) {
    // A figure that could not be read is left out whole, HELP and TYPE lines included, not written
    // as zero.
    if (!f.value) continue;
    Header(out, f.name, f.type, f.help);
    out += std::string(f.name) + " " + Number(*f.value) + "\n";
  }
  Header(out, "qk_build_info", "gauge", "The running build: always 1, its version as a label.");
  // QK_VERSION is joined to the surrounding literals at compile time, so it must expand to a
  // string literal.
  out += "qk_build_info{version=\"" QK_VERSION "\"} 1\n";
}

}  // namespace

namespace {

constexpr const char* kOutcomes[] = {"ok", "error", "fault"};

// The routes serve answers (host/router.h, admin/monitoring.h).
constexpr const char* kRoutes[] = {"soap", "wsdl", "wsil", "info", "health", "metrics"};

}  // namespace

// Slot layout: for the first port type with two operations, slots 0-2 are the port type itself
// (empty operation), 3-5 its operation 0, 6-8 operation 1, and `first` is 0; the next port type
// starts at 9. The final `add("", "")` appends the triple for calls whose port type is unknown.
Metrics::Metrics(std::vector<const PortType*> port_types) {
  const auto add = [this](std::string_view port_type, std::string_view operation) {
    for (const char* outcome : kOutcomes) soap_.push_back({port_type, operation, outcome});
  };
  for (const PortType* pt : port_types) {
    KnownPortType& known = known_.emplace_back();
    known.name = pt->name;
    known.first = soap_.size();
    // The address of the port type's operation array; SoapSlot uses it to recognise a dispatched
    // Operation by pointer.
    known.table = pt->operations.data();
    add(known.name, "");
    for (const Operation& op : pt->operations) {
      known.operations.emplace_back(op.name);
      add(known.name, known.operations.back());
    }
  }
  add("", "");
  for (const char* route : kRoutes) latency_.emplace_back(route, Histogram{});
}

size_t Metrics::SoapSlot(const RouteInfo& info) const {
  // std::less gives a total order even for pointers into unrelated arrays, so the range test is
  // well defined. An operation at index i of a table maps to `first + 3*(i+1)`, past the port
  // type's own triple.
  if (const Operation* op = info.dispatched) {
    for (const KnownPortType& pt : known_)
      if (!std::less<>()(op, pt.table) && std::less<>()(op, pt.table + pt.operations.size()))
        return pt.first + 3 * (static_cast<size_t>(op - pt.table) + 1);
  }
  // Without a dispatched operation, names decide. A known port type with an unknown operation gets
  // the port type's own triple; an unknown port type falls through to the last triple. The slot
  // returned is always the "ok" one of its triple.
  for (const KnownPortType& pt : known_) {
    if (info.port_type != pt.name) continue;
    for (size_t i = 0; i < pt.operations.size(); ++i)
      if (info.operation == pt.operations[i]) return pt.first + 3 * (i + 1);
    return pt.first;
  }
  return soap_.size() - 3;
}

Metrics::Histogram& Metrics::LatencyOf(const char* route) {
  for (auto& [name, h] : latency_)
    if (name == route) return h;
  // A route missing from kRoutes gets its histogram on first use; the caller already holds `mu_`.
  return latency_.emplace_back(route, Histogram{}).second;
}

void Metrics::Record(const RouteInfo& info, int /*status*/,
                     std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const bool soap = std::strcmp(info.route, "soap") == 0;
  // Offset within the triple: fault 2, else status code 0 gives 0 (ok), and any other code gives 1
  // (error). Non-SOAP calls leave `slot` unused.
  const size_t slot = soap ? SoapSlot(info) + (info.fault ? 2 : info.codigo == 0 ? 0 : 1) : 0;
  const std::lock_guard lock(mu_);
  if (soap) ++soap_[slot].n;
  if (soap && !info.fault)
    ++codes_[info.codigo == -99                            ? 0
             : info.codigo >= 0 && info.codigo <= kMaxCode ? info.codigo + 1
                                                           : kMaxCode + 2];
  // An empty route name gets no latency sample.
  if (!*info.route) return;
  Histogram& h = LatencyOf(info.route);
  // Counted in the first bucket that holds it; written cumulated.
  const size_t bucket =
      std::lower_bound(std::begin(kBuckets), std::end(kBuckets), seconds) - std::begin(kBuckets);
  if (bucket < std::size(kBuckets)) ++h.buckets[bucket];
  ++h.count;
  h.sum += seconds;
}

void Metrics::Refused(int status, RefusalReason reason) {
  // A status missing from kRefusals gives index std::size(kRefusals), which Write labels "other";
  // a reason missing from kRefusalReasons is not counted at all.
  const size_t i = std::find(std::begin(kRefusals), std::end(kRefusals), status) -
                   std::begin(kRefusals);
  refused_[i].fetch_add(1, std::memory_order_relaxed);
  const size_t r = std::find(std::begin(kRefusalReasons), std::end(kRefusalReasons), reason) -
                   std::begin(kRefusalReasons);
  if (r < std::size(refused_for_)) refused_for_[r].fetch_add(1, std::memory_order_relaxed);
}

std::string Metrics::Write(const db::SessionPool* pool, std::optional<bool> healthy) const {
  std::string out;
  {
    const std::lock_guard lock(mu_);
    Header(out, "qk_soap_requests_total", "counter",
           "SOAP calls answered, by port type, operation and outcome (ok: status code 0, error: "
           "another status code, fault: a SOAP fault).");
    // Every counter that has moved, in the order of its names.
    std::vector<const SoapCounter*> moved;
    // Only counters that have moved are written, sorted by their labels so the order does not
    // depend on slot layout.
    for (const SoapCounter& c : soap_)
      if (c.n) moved.push_back(&c);
    std::sort(moved.begin(), moved.end(), [](const SoapCounter* a, const SoapCounter* b) {
      return std::tie(a->port_type, a->operation, a->outcome) <
             std::tie(b->port_type, b->operation, b->outcome);
    });
    for (const SoapCounter* c : moved) {
      out += "qk_soap_requests_total{port_type=\"";
      out += c->port_type;
      out += "\",operation=\"";
      out += c->operation;
      out += "\",outcome=\"";
      out += c->outcome;
      out += "\"} " + std::to_string(c->n) + "\n";
    }
    Header(out, "qk_request_duration_seconds", "histogram", "Time to answer a request, by route.");
    // Every route that has been answered, in the order of its name.
    std::vector<const std::pair<std::string, Histogram>*> answered;
    for (const auto& entry : latency_)
      if (entry.second.count) answered.push_back(&entry);
    std::sort(answered.begin(), answered.end(),
              [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : answered) {
      const auto& [route, h] = *entry;
      const std::string label = "qk_request_duration_seconds_bucket{route=\"" + route + "\",le=\"";
      uint64_t below = 0;
      // Per-bucket counts 2, 1, 0 are written as 2, 3, 3, and +Inf takes `count`, which also holds
      // durations beyond the last bound.
      for (size_t i = 0; i < std::size(kBuckets); ++i) {
        below += h.buckets[i];
        out += label + Number(kBuckets[i]) + "\"} " + std::to_string(below) + "\n";
      }
      out += label + "+Inf\"} " + std::to_string(h.count) + "\n";
      out += "qk_request_duration_seconds_sum{route=\"" + route + "\"} " + Number(h.sum) + "\n";
      out += "qk_request_duration_seconds_count{route=\"" + route + "\"} " +
             std::to_string(h.count) + "\n";
    }
    Header(out, "qk_soap_answers_by_code_total", "counter",
           "SOAP calls answered with a status record, by its code (0: OK, -99: a failure the "
           "service did not expect, such as a database error).");
    for (size_t i = 0; i < std::size(codes_); ++i) {
      // The -99 and 0 codes (indexes 0 and 1) are always written, even at zero; other codes appear
      // only once seen.
      if (!codes_[i] && i > 1) continue;
      const std::string code = i == 0              ? std::string("-99")
                               : i <= kMaxCode + 1 ? std::to_string(i - 1)
                                                   : std::string("other");
      out += "qk_soap_answers_by_code_total{code=\"" + code + "\"} " + std::to_string(codes_[i]) +
             "\n";
    }
  }
  // Past this point no `mu_` is held: the refusal counters are atomics and the pool and login
  // figures come from calls outside this object.
  Header(out, "qk_requests_refused_total", "counter",
         "Requests refused before reaching a route, by status code (401: no or wrong "
         "credentials, 403: address not allowed, 413: body too large, 429: too many wrong "
         "credentials at once from one address, 500: access settings "
         "unreadable, 503: no callers).");
  for (size_t i = 0; i < std::size(refused_); ++i) {
    out += "qk_requests_refused_total{status=\"";
    out += i < std::size(kRefusals) ? std::to_string(kRefusals[i]) : std::string("other");
    out += "\"} " + std::to_string(refused_[i].load(std::memory_order_relaxed)) + "\n";
  }
  Header(out, "qk_requests_refused_by_reason_total", "counter",
         "Requests refused before reaching a route, by reason (the refusals of "
         "qk_requests_refused_total, told apart).");
  for (size_t i = 0; i < std::size(kRefusalReasons); ++i) {
    out += "qk_requests_refused_by_reason_total{reason=\"";
    out += RefusalName(kRefusalReasons[i]);
    out += "\"} " + std::to_string(refused_for_[i].load(std::memory_order_relaxed)) + "\n";
  }
  Header(out, "qk_db_sessions_in_use", "gauge", "Database sessions held by calls now.");
  out += "qk_db_sessions_in_use " + std::to_string(db::SessionsInUse()) + "\n";
  Header(out, "qk_db_sessions_idle", "gauge", "Database sessions kept in the pool between calls.");
  // With no pool, the idle count is written as 0.
  out += "qk_db_sessions_idle " + std::to_string(pool ? pool->IdleCount() : 0) + "\n";
  const db::LoginCounts logins = db::Logins();
  Header(out, "qk_db_logins_total", "counter", "Logins to the database, by outcome.");
  out += "qk_db_logins_total{outcome=\"ok\"} " + std::to_string(logins.succeeded) + "\n";
  out += "qk_db_logins_total{outcome=\"failed\"} " + std::to_string(logins.failed) + "\n";
  // The gauge appears only when the caller ran the probe for this read.
  if (healthy) {
    Header(out, "qk_healthy", "gauge",
           "1 when the health probe (GET /health: start-up file, a fresh login, SELECT 1 FROM "
           "DUAL) passed as these metrics were read, else 0.");
    out += std::string("qk_healthy ") + (*healthy ? "1" : "0") + "\n";
  }
  WriteProcess(out);
  return out;
}

}  // namespace qk::host
