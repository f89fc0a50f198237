// serve's counters, written in the Prometheus text exposition format:
//  - qk_soap_requests_total{port_type, operation, outcome}: SOAP calls by
//    outcome "ok" (status code 0), "error" (another status code) or "fault";
//    names that are not a registered port type or one of its operations are
//    counted under "" (so a caller cannot grow the table);
//  - qk_soap_answers_by_code_total{code}: SOAP answers (faults aside) by
//    the status code they carry, "0" and "-99" written from the start, any
//    code outside -99 and 0 to 63 as "other";
//  - qk_request_duration_seconds{route}: histogram of the time to answer, by
//    route (soap, wsdl, wsil, info, health, metrics);
//  - qk_requests_refused_total{status}: requests answered before reaching
//    a route: no or wrong credentials (401), an address not allowed (403),
//    a body too large (413), too many wrong credentials at once (429),
//    access settings unreadable (500) or naming no callers (503);
//  - qk_requests_refused_by_reason_total{reason}: the same refusals by why
//    (access/refusal.h), which tells a wrong password from a missing one; a
//    series of its own, so that the one above stays as it was;
//  - qk_db_sessions_in_use, qk_db_sessions_idle: sessions held by calls now,
//    and kept in the pool between calls;
//  - qk_db_logins_total{outcome}: logins to the database ("ok", "failed");
//  - qk_healthy: 1 when the health probe (health.h) passes as the metrics are
//    read, else 0 (written only when the caller ran the probe);
//  - the process (process_cpu_seconds_total, process_start_time_seconds,
//    process_resident_memory_bytes, process_virtual_memory_bytes,
//    process_open_fds, process_max_fds: those the platform tells) and
//    qk_build_info{version}.
// Counters and gauges that can be zero are written from the start, so that a
// rate or an alert over them has a series before the first event.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "access/refusal.h"
#include "contract/operation.h"
#include "contract/http_types.h"
#include "host/route_info.h"

namespace qk::db {
class SessionPool;
}

namespace qk::host {

class Metrics {
 public:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr double kBuckets[] = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                        0.25,  0.5,    1,     2.5,  5,     10};

  // `port_types` outlive the object.
  explicit Metrics(std::vector<const PortType*> port_types);

  // One answered request (`info.codigo` is the status code of a SOAP answer).
  void Record(const RouteInfo& info, int status, std::chrono::steady_clock::duration elapsed);

  // One request refused before its route (its status code, and why).
  void Refused(int status, RefusalReason reason);

  // The exposition; `pool` may be null (no sessions kept), `healthy` the
  // health probe's verdict when it was made.
  std::string Write(const db::SessionPool* pool, std::optional<bool> healthy = std::nullopt) const;

 private:
  struct Histogram {
    uint64_t buckets[std::size(kBuckets)] = {};  // each beyond the one before
    uint64_t count = 0;
    double sum = 0;
  };
  // The counters of SOAP calls, one per registered port type, operation
  // (or "" for an unknown one) and outcome, then those of unknown port
  // types; a name's counter is found without building a key, and the names
  // are views of the port types' tables, which outlive the object (so no
  // counter's name is ever copied from a request).
  struct SoapCounter {
    std::string_view port_type;
    std::string_view operation;
    std::string_view outcome;
    uint64_t n = 0;
  };
  // The first of the three counters (ok, error, fault) of the names `info`
  // carries.
  size_t SoapSlot(const RouteInfo& info) const;
  // The histogram of `route`, made on its first use.
  Histogram& LatencyOf(const char* route);

  // Where each port type's counters begin; their operations in order.
  struct KnownPortType {
    std::string_view name;
    std::vector<std::string_view> operations;
    size_t first = 0;
    // Its operations' table: a dispatched operation is found in it without
    // comparing names.
    const Operation* table = nullptr;
  };
  std::vector<KnownPortType> known_;
  mutable std::mutex mu_;
  std::vector<SoapCounter> soap_;
  // Answers by status code: -99, then 0 to kMaxCode, then any other.
  static constexpr int kMaxCode = 63;
  uint64_t codes_[kMaxCode + 3] = {};
  // The routes serve has, then any other met.
  std::vector<std::pair<std::string, Histogram>> latency_;
  // Refusals by status code, in the order of kRefusals (the last: another).
  static constexpr int kRefusals[] = {401, 403, 413, 429, 500, 503};
  std::atomic<uint64_t> refused_[std::size(kRefusals) + 1] = {};
  // By reason, in the order of kRefusalReasons.
  std::atomic<uint64_t> refused_for_[std::size(kRefusalReasons)] = {};
};

}  // namespace qk::host
