// SOAP dispatch: chooses the port type of a request by its SOAPAction (else
// by the last path segment), the operation by the body's first element,
// decodes the parameters, runs the operation and writes its result. Every
// failure on the way is answered as a SOAP fault with HTTP status 200.
#pragma once

#include <string_view>
#include <vector>

#include "contract/operation.h"
#include "contract/http_types.h"
#include "host/port_type_index.h"
#include "host/router.h"

namespace qk::host {

HttpResponse DispatchSoap(const PortTypeIndex& port_types, const HttpRequest& request,
                          const OperationRunner& run, RouteInfo& info);

}  // namespace qk::host
