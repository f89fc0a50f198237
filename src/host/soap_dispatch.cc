/*
 * Resolves a SOAP request to a port type, then to an operation, runs that operation and writes its
 * result. RouteInfo is filled in as each step succeeds, so the caller can see how far dispatch
 * got. Every failure, thrown exceptions included, becomes a fault body with HTTP 200 and
 * info.fault set.
 */
#include "host/soap_dispatch.h"

#include <exception>
#include <memory>
#include <string>

#include "contract/envelope_reader.h"
#include "contract/response_writer.h"
#include "contract/soap_fault.h"

namespace qk::host {
namespace {

// A port type declared without operations has nothing to bind a call to.
bool bound(const PortType& pt) { return !pt.operations.empty(); }

// The route is marked as faulted before answering, and the status stays 200 so the fault travels
// in the body.
HttpResponse Fault(std::string_view message, RouteInfo& info) {
  info.fault = true;
  return {200, kXmlContentType, write_fault(message)};
}

}  // namespace

HttpResponse DispatchSoap(const PortTypeIndex& port_types, const HttpRequest& request,
                          const OperationRunner& run, RouteInfo& info) {
  try {
    const PortType* pt = nullptr;
    // An absent SOAPAction, an empty one or one that is just two double quotes counts as none, so
    // the port type is then found by the request path.
    const bool by_action =
        request.soap_action && !request.soap_action->empty() && *request.soap_action != "\"\"";
    if (by_action) {
      const std::string& action = *request.soap_action;
      pt = port_types.ForAction(action);
      if (!pt) return Fault("No interface  registered for soap action '" + action + "'", info);
      if (!bound(*pt)) return Fault("Unknown SOAPAction " + action, info);
    } else {
      pt = port_types.ForPath(request.path);
      if (!pt) return Fault("No interface  registered for URL '" + request.path + "'", info);
      if (!bound(*pt)) return Fault("No service available for URL " + request.path, info);
    }
    info.port_type = pt->name;

    const Envelope envelope = Envelope::Parse(request.body);
    info.operation = envelope.operation();
    const Operation* op = pt->find(envelope.operation());
    if (!op)
      return Fault(
          "No method named '" + info.operation + "' is supported by interface '" + pt->name + "'",
          info);
    // info.dispatched is set before the arguments are decoded, so a fault from decoding or from
    // the implemented check still records the operation.
    info.dispatched = op;
    const Args& args = envelope.ReadArgs(op->params);
    if (!op->implemented)
      return Fault(std::string("Operation not implemented: ") + pt->name + "." + op->name, info);

    const ResultHandle result = run(*op, args);
    // A result is written only when it has both its class and its object. A status, when present,
    // only feeds the recorded code.
    if (!result.cls || !result.object) return Fault("The operation returned no result", info);
    if (result.status) info.codigo = result.status->Codigo;
    HttpResponse response(200, kXmlContentType, "");
    write_response_text(*result.cls, result.object.get(), response.pieces);
    return response;
  } catch (const std::exception& e) {
    return Fault(e.what(), info);
  } catch (...) {
    return Fault("Unknown exception", info);
  }
}

}  // namespace qk::host
