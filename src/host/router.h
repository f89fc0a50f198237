// The routes of the service, shared by CGI mode and serve:
//  - POST on a path matching "soap*": SOAP dispatch;
//  - a path matching "wsdl*": the list of port types, or the WSDL of one;
//  - "/inspection.wsil": the service-inspection document;
//  - everything else (GET on the SOAP path included): the service
//    information page.
// Paths match their pattern without regard to case, as the web server's
// masks do.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/operation.h"
#include "host/http_types.h"
#include "host/port_type_index.h"

namespace qk::host {

// The route a request takes: "soap", "wsdl", "wsil" or "info".
const char* RouteName(std::string_view method, std::string_view path);

// Runs one operation (the operation frame); failures it lets escape become
// SOAP faults.
using OperationRunner = std::function<ResultHandle(const Operation&, const Args&)>;

class Router {
 public:
  // `port_types` in registration order; they outlive the router.
  // `service_name` is the executable's base name (the info page's title).
  Router(std::vector<const PortType*> port_types, std::string service_name,
         OperationRunner run);

  // Never throws: every failure is an answer. The body in one string.
  HttpResponse Handle(const HttpRequest& request, RouteInfo* info = nullptr) const;
  // The same, a long body left in pieces (what the transports send).
  HttpResponse Respond(const HttpRequest& request, RouteInfo* info = nullptr) const;

  const std::vector<const PortType*>& port_types() const { return port_types_; }

 private:
  HttpResponse Soap(const HttpRequest& request, RouteInfo& info) const;
  // `rest`: the path after "/wsdl".
  HttpResponse Wsdl(std::string_view rest, const HttpRequest& request, RouteInfo& info) const;

  std::vector<const PortType*> port_types_;
  PortTypeIndex index_;  // of port_types_
  std::string service_name_;
  OperationRunner run_;
};

}  // namespace qk::host
