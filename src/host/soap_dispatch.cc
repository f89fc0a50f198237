#include "host/soap_dispatch.h"

#include <strings.h>

#include <exception>
#include <memory>
#include <string>

#include "contract/envelope_reader.h"
#include "contract/response_writer.h"
#include "contract/soap_fault.h"

namespace qk::host {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A port type declared without operations has nothing to bind a call to.
bool bound(const PortType& pt) { return !pt.operations.empty(); }

HttpResponse Fault(std::string_view message, RouteInfo& info) {
  info.fault = true;
  return {200, kXmlContentType, write_fault(message)};
}

}  // namespace

const PortType* PortTypeForAction(const std::vector<const PortType*>& port_types,
                                  std::string_view soap_action) {
  std::string_view action = soap_action;
  if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
    action = action.substr(1, action.size() - 2);
  action = action.substr(0, action.find('#'));
  // The namespace "urn:" + unit + "-" + name, compared in place; the names
  // are walked only as far as they match.
  const auto take = [](std::string_view& s, const char* part) {
    size_t i = 0;
    for (; part[i]; ++i)
      if (i == s.size() || s[i] != part[i]) return false;
    s.remove_prefix(i);
    return true;
  };
  if (!take(action, "urn:")) return nullptr;
  for (const PortType* pt : port_types) {
    std::string_view rest = action;
    if (take(rest, pt->unit) && take(rest, "-") && take(rest, pt->name) && rest.empty()) return pt;
  }
  return nullptr;
}

const PortType* PortTypeForPath(const std::vector<const PortType*>& port_types,
                                std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const PortType* pt : port_types)
    if (iequals(last, pt->name)) return pt;
  return nullptr;
}

HttpResponse DispatchSoap(const std::vector<const PortType*>& port_types,
                          const HttpRequest& request, const OperationRunner& run,
                          RouteInfo& info) {
  try {
    const PortType* pt = nullptr;
    const bool by_action =
        request.soap_action && !request.soap_action->empty() && *request.soap_action != "\"\"";
    if (by_action) {
      const std::string& action = *request.soap_action;
      pt = PortTypeForAction(port_types, action);
      if (!pt) return Fault("No interface  registered for soap action '" + action + "'", info);
      if (!bound(*pt)) return Fault("Unknown SOAPAction " + action, info);
    } else {
      pt = PortTypeForPath(port_types, request.path);
      if (!pt) return Fault("No interface  registered for URL '" + request.path + "'", info);
      if (!bound(*pt)) return Fault("No service available for URL " + request.path, info);
    }
    info.port_type = pt->name;

    const std::unique_ptr<Envelope> envelope = Envelope::Parse(request.body);
    info.operation = envelope->operation();
    const Operation* op = pt->find(envelope->operation());
    if (!op)
      return Fault(
          "No method named '" + info.operation + "' is supported by interface '" + pt->name + "'",
          info);
    const Args& args = envelope->ReadArgs(op->params);
    if (!op->implemented)
      return Fault(std::string("Operation not implemented: ") + pt->name + "." + op->name, info);

    const ResultHandle result = run(*op, args);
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
