// SOAP dispatch: chooses the port type of a request by its SOAPAction (else
// by the last path segment), the operation by the body's first element,
// decodes the parameters, runs the operation and writes its result. Every
// failure on the way is answered as a SOAP fault with HTTP status 200.
#pragma once

#include <string_view>
#include <vector>

#include "contract/operation.h"
#include "host/http_types.h"
#include "host/router.h"

namespace qk::host {

HttpResponse DispatchSoap(const std::vector<const PortType*>& port_types,
                          const HttpRequest& request, const OperationRunner& run,
                          RouteInfo& info);

// The port type a SOAPAction names: surrounding quotes removed, cut at the
// first "#", compared case-sensitively with each namespace; the first in
// registration order wins. nullptr when none matches.
const PortType* PortTypeForAction(const std::vector<const PortType*>& port_types,
                                  std::string_view soap_action);

// The port type named by the text after the last "/" of `path`, compared
// without regard to case. nullptr when none matches.
const PortType* PortTypeForPath(const std::vector<const PortType*>& port_types,
                                std::string_view path);

}  // namespace qk::host
