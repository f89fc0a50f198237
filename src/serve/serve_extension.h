// What `serve` answers and observes besides the service's routes (CGI mode has
// none of it): a few routes of its own, taken before the router, and every
// answered request.
#pragma once

#include <chrono>
#include <optional>

#include "access/refusal.h"
#include "contract/http_types.h"
#include "host/route_info.h"

namespace qk::host {

class ServeExtension {
 public:
  virtual ~ServeExtension() = default;
  // The answer to a request the extension takes (filling `info` for the
  // request log); nullopt leaves it to the router. Called from any server
  // thread.
  virtual std::optional<HttpResponse> Handle(const HttpRequest& request, RouteInfo& info) = 0;
  // Every request answered through the router or Handle.
  virtual void Answered(const RouteInfo& info, int status,
                        std::chrono::steady_clock::duration elapsed) = 0;
  // Every request refused before reaching either (its status code and why).
  virtual void Refused(int /*status*/, RefusalReason /*reason*/) {}
};

}  // namespace qk::host
