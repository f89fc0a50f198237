/*
 * Answers every request of the service through one Router. Respond picks the route from the method
 * and path and records its name in the RouteInfo. It builds the answer by SOAP dispatch, a WSDL
 * list or description, the inspection document or the info page; Handle then joins any body pieces
 * into one string. Any std::exception becomes a 500 carrying its message. The WSDL's and
 * inspection document's addresses come from the public-address source when it gives one, else from
 * the request's script URL.
 */
#include "host/router.h"

#include <exception>
#include <utility>

#include "base/ascii.h"
#include "describe/info_pages.h"
#include "describe/wsdl_document_writer.h"
#include "describe/wsdl_writer.h"
#include "host/soap_dispatch.h"

namespace qk::host {
namespace {

// The value of argument `name` in a query string ("a=1&style=document"), or
// "" when it is absent.
std::string_view QueryValue(std::string_view query, std::string_view name) {
  // Arguments are split on '&' and the first one named exactly `name` wins: "x=1&style=document"
  // gives "document". "style=" gives "", the same as an absent argument.
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view arg = query.substr(0, amp);
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
      return arg.substr(name.size() + 1);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

HttpResponse NotFound(std::string_view what) {
  std::string body = "<html><body><p>";
  // The text can hold the request's path or query, so it is escaped.
  AppendHtmlEscaped(body, what);
  body += "</p></body></html>";
  return {404, kHtmlContentType, std::move(body)};
}

// The path below its leading "/" (a path without one is taken as if it had
// it).
std::string_view Unrooted(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return path;
}

}  // namespace

// index_ is built from port_types_ after the move, which needs port_types_ to stay declared before
// index_.
Router::Router(std::vector<const PortType*> port_types, std::string service_name,
               OperationRunner run)
    : port_types_(std::move(port_types)),
      index_(port_types_),
      service_name_(std::move(service_name)),
      run_(std::move(run)) {}

HttpResponse Router::Handle(const HttpRequest& request, RouteInfo* info) const {
  HttpResponse response = Respond(request, info);
  if (!response.pieces.empty()) {
    response.body += response.pieces.Join();
    response.pieces.Clear();
  }
  return response;
}

HttpResponse Router::Respond(const HttpRequest& request, RouteInfo* info_out) const {
  // When the caller passes no RouteInfo, the routes still have one to write into.
  RouteInfo scratch;
  RouteInfo& info = info_out ? *info_out : scratch;
  try {
    const Route route = RouteOf(request.method, request.path);
    info.route = NameOf(route);
    switch (route) {
      case Route::kSoap:
        return Soap(request, info);
      case Route::kWsdl:
        // Dropping "wsdl" from the unrooted path leaves, for example, "/QK_Teste" from
        // "/wsdl/QK_Teste".
        return Wsdl(Unrooted(request.path).substr(4), request, info);
      case Route::kWsil:
        return {200, kXmlContentType, WriteInspection(port_types_, ScriptUrl(request))};
      case Route::kInfo:
        break;
    }
    return {200, kHtmlContentType,
            WriteServiceInfoPage(port_types_, service_name_, request.script_name)};
  } catch (const std::exception& e) {
    return {500, "text/plain; charset=\"utf-8\"", e.what()};
  }
}

std::string Router::ScriptUrl(const HttpRequest& request) const {
  // The source is asked on each call. Whatever it throws reaches Respond's catch and becomes a
  // 500.
  std::string address = public_address_ ? public_address_() : std::string();
  return address.empty() ? request.script_url : address;
}

HttpResponse Router::Soap(const HttpRequest& request, RouteInfo& info) const {
  return DispatchSoap(index_, request, run_, info);
}

HttpResponse Router::Wsdl(std::string_view rest, const HttpRequest& request,
                          RouteInfo& info) const {
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty())
    return {200, kHtmlContentType,
            WriteWsdlList(port_types_, service_name_, request.script_name)};
  // The RPC/encoded description, or with "?style=document" the
  // document/literal one of the same wire.
  const std::string_view style = QueryValue(request.query, "style");
  // An empty style, whether absent or given as "style=", gives the RPC/encoded description.
  if (!style.empty() && style != "rpc" && style != "document")
    return NotFound("No WSDL style named '" + std::string(style) + "'");
  for (const PortType* pt : port_types_) {
    // The match ignores case, but the log and the address use the registered name:
    // "/wsdl/qk_teste" yields QK_Teste.
    if (EqualsIgnoreCase(rest, pt->name)) {
      info.port_type = pt->name;
      const std::string address = ScriptUrl(request) + "/soap/" + pt->name;
      return {200, kXmlContentType,
              style == "document" ? WriteDocumentWsdl(*pt, address) : WriteWsdl(*pt, address)};
    }
  }
  return NotFound("No port type named '" + std::string(rest) + "' is registered");
}

}  // namespace qk::host
