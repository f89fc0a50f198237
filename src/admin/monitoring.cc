/*
 * Answers GET /health and GET /metrics ahead of the router and hands every answered or refused
 * request to one Metrics, which keeps its counters for the object's life; returning nullopt from
 * Handle lets the router answer instead.
 */
#include "admin/monitoring.h"

#include "admin/health.h"

namespace qk::host {

Monitoring::Monitoring(std::shared_ptr<const CallEnvironment> env,
                       std::vector<const PortType*> port_types)
    : env_(std::move(env)), metrics_(std::move(port_types)) {}

std::optional<HttpResponse> Monitoring::Handle(const HttpRequest& request, RouteInfo& info) {
  if (request.method != "GET") return std::nullopt;
  if (request.path == "/health") {
    info.route = "health";
    return CheckHealth(*env_);
  }
  if (request.path == "/metrics") {
    info.route = "metrics";
    // The health probe runs again on each read, and env_->pool is null when sessions are not
    // reused.
    return HttpResponse{200, "text/plain; version=0.0.4; charset=utf-8",
                        metrics_.Write(env_->pool.get(), CheckHealth(*env_).status == 200)};
  }
  return std::nullopt;
}

void Monitoring::Refused(int status, RefusalReason reason) { metrics_.Refused(status, reason); }

void Monitoring::Answered(const RouteInfo& info, int status,
                          std::chrono::steady_clock::duration elapsed) {
  metrics_.Record(info, status, elapsed);
}

}  // namespace qk::host
