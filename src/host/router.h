// The routes of the service, shared by CGI mode and serve: each request goes
// the route its method and path choose (RouteOf, contract/http_types.h) to
// SOAP dispatch, the WSDL list or one WSDL, the service-inspection document or
// the service information page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/http_types.h"
#include "contract/operation.h"
#include "host/port_type_index.h"
#include "host/route_info.h"

namespace qk::host {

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

  // Where the WSDL's addresses and the inspection document point: what
  // `source` gives for each request that needs it ("" for none: the
  // request's script URL, as without a source). What it throws is answered
  // 500. Set before the router serves.
  void SetPublicAddress(std::function<std::string()> source) { public_address_ = std::move(source); }

 private:
  HttpResponse Soap(const HttpRequest& request, RouteInfo& info) const;
  // `rest`: the path after "/wsdl".
  HttpResponse Wsdl(std::string_view rest, const HttpRequest& request, RouteInfo& info) const;
  // The address the descriptions announce for `request`.
  std::string ScriptUrl(const HttpRequest& request) const;

  std::vector<const PortType*> port_types_;
  PortTypeIndex index_;  // of port_types_
  std::string service_name_;
  OperationRunner run_;
  std::function<std::string()> public_address_;
};

}  // namespace qk::host
