// serve's monitoring routes, taken before the service's own: GET /health
// (health.h) and GET /metrics (metrics.h; each read runs the health probe,
// whose verdict is the gauge qk_healthy, so that the scraper that reads the
// metrics sees the health too). Every other request, including
// other methods on those paths, goes to the router, whose default route
// answers those paths with the service information page; no SOAP or WSDL
// route is affected ("soap*" and "wsdl*" do not match them).
#pragma once

#include <memory>
#include <vector>

#include "admin/metrics.h"
#include "host/operation_frame.h"
#include "serve/serve_extension.h"

namespace qk::host {

class Monitoring final : public ServeExtension {
 public:
  Monitoring(std::shared_ptr<const CallEnvironment> env, std::vector<const PortType*> port_types);

  std::optional<HttpResponse> Handle(const HttpRequest& request, RouteInfo& info) override;
  void Answered(const RouteInfo& info, int status,
                std::chrono::steady_clock::duration elapsed) override;
  void Refused(int status, RefusalReason reason) override;

 private:
  const std::shared_ptr<const CallEnvironment> env_;
  Metrics metrics_;
};

}  // namespace qk::host
