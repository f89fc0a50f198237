/*
 * Keeps request counters and latency histograms in memory and renders them, with database pool and
 * login figures, in the Prometheus text format. Metrics takes the router's port types at
 * construction, so SOAP labels can only carry known names. Record runs once per answered request
 * and Write on each scrape; both hold mu_ for the shared maps. The pool and login figures are read
 * outside the lock.
 */
#include "host/metrics.h"

#include <cstdio>

#include "db/session_pool.h"

namespace qk::host {
namespace {

std::string Number(double v) {
  char buf[64];
  // %.17g gives enough digits for a double to read back unchanged, e.g. 0.1 prints as
  // 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

void Header(std::string& out, const char* name, const char* type, const char* help) {
  out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

}  // namespace

Metrics::Metrics(std::vector<const PortType*> port_types) {
  for (const PortType* pt : port_types) {
    KnownPortType& known = known_.emplace_back();
    known.name = pt->name;
    for (const Operation& op : pt->operations) known.operations.emplace_back(op.name);
  }
}

// Returns views into known_, not into info, so the keys kept in soap_ outlive the request. An
// unknown port type gives ("",""), and a known one with an unknown operation gives (name,""), so
// caller text never becomes a label.
std::pair<std::string_view, std::string_view> Metrics::KnownNames(const RouteInfo& info) const {
  for (const KnownPortType& pt : known_) {
    if (info.port_type != pt.name) continue;
    for (const std::string_view op : pt.operations)
      if (info.operation == op) return {pt.name, op};
    return {pt.name, ""};
  }
  return {"", ""};
}

void Metrics::Record(const RouteInfo& info, int /*status*/,
                     std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  const bool soap = std::string_view(info.route) == "soap";
  std::pair<std::string_view, std::string_view> names;
  if (soap) names = KnownNames(info);
  // A fault outranks the code: a fault with codigo 7 is "fault", codigo 0 without a fault is "ok",
  // and any other code is "error".
  const char* outcome = info.fault ? "fault" : info.codigo == 0 ? "ok" : "error";
  const std::lock_guard lock(mu_);
  if (soap) ++soap_[{names.first, names.second, outcome}];
  if (!*info.route) return;
  auto it = latency_.find(std::string_view(info.route));
  if (it == latency_.end()) it = latency_.emplace(info.route, Histogram{}).first;
  Histogram& h = it->second;
  // Buckets are cumulative: each bound at or above the duration is incremented, as the le labels
  // require.
  for (size_t i = 0; i < std::size(kBuckets); ++i)
    if (seconds <= kBuckets[i]) ++h.buckets[i];
  ++h.count;
  h.sum += seconds;
}

std::string Metrics::Write(const db::SessionPool* pool) const {
  std::string out;
  {
    const std::lock_guard lock(mu_);
    Header(out, "qk_soap_requests_total", "counter",
           "SOAP calls answered, by port type, operation and outcome (ok: status code 0, error: "
           "another status code, fault: a SOAP fault).");
    for (const auto& [key, n] : soap_) {
      const auto& [port_type, operation, outcome] = key;
      out += "qk_soap_requests_total{port_type=\"";
      out += port_type;
      out += "\",operation=\"";
      out += operation;
      out += "\",outcome=\"";
      out += outcome;
      out += "\"} " + std::to_string(n) + "\n";
    }
    Header(out, "qk_request_duration_seconds", "histogram", "Time to answer a request, by route.");
    for (const auto& [route, h] : latency_) {
      const std::string label = "qk_request_duration_seconds_bucket{route=\"" + route + "\",le=\"";
      for (size_t i = 0; i < std::size(kBuckets); ++i)
        out += label + Number(kBuckets[i]) + "\"} " + std::to_string(h.buckets[i]) + "\n";
      // The +Inf bucket equals count, since every observation falls under it.
      out += label + "+Inf\"} " + std::to_string(h.count) + "\n";
      out += "qk_request_duration_seconds_sum{route=\"" + route + "\"} " + Number(h.sum) + "\n";
      out += "qk_request_duration_seconds_count{route=\"" + route + "\"} " +
             std::to_string(h.count) + "\n";
    }
  }
  Header(out, "qk_db_sessions_idle", "gauge", "Database sessions kept in the pool between calls.");
  out += "qk_db_sessions_idle " + std::to_string(pool ? pool->IdleCount() : 0) + "\n";
  const db::LoginCounts logins = db::Logins();
  Header(out, "qk_db_logins_total", "counter", "Logins to the database, by outcome.");
  out += "qk_db_logins_total{outcome=\"ok\"} " + std::to_string(logins.succeeded) + "\n";
  out += "qk_db_logins_total{outcome=\"failed\"} " + std::to_string(logins.failed) + "\n";
  return out;
}

}  // namespace qk::host
