#include "host/router.h"

#include <strings.h>

#include <exception>
#include <utility>

#include "host/info_pages.h"
#include "host/soap_dispatch.h"
#include "host/wsdl_document_writer.h"
#include "host/wsdl_writer.h"

namespace qk::host {
namespace {

bool istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && istarts_with(a, b);
}

// The value of argument `name` in a query string ("a=1&style=document"), or
// "" when it is absent.
std::string_view QueryValue(std::string_view query, std::string_view name) {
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
  AppendHtmlEscaped(body, what);
  body += "</p></body></html>";
  return {404, kHtmlContentType, std::move(body)};
}

std::string RootedPath(std::string_view path) {
  return path.empty() || path.front() != '/' ? "/" + std::string(path) : std::string(path);
}

}  // namespace

const char* RouteName(std::string_view method, std::string_view raw_path) {
  const std::string path = RootedPath(raw_path);
  if (istarts_with(path, "/soap") && method == "POST") return "soap";
  if (istarts_with(path, "/wsdl")) return "wsdl";
  if (iequals(path, "/inspection.wsil")) return "wsil";
  return "info";
}

Router::Router(std::vector<const PortType*> port_types, std::string service_name,
               OperationRunner run)
    : port_types_(std::move(port_types)),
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
  RouteInfo scratch;
  RouteInfo& info = info_out ? *info_out : scratch;
  const std::string path = RootedPath(request.path);
  try {
    info.route = RouteName(request.method, path);
    const std::string_view route = info.route;
    if (route == "soap") return Soap(request, info);
    if (route == "wsdl") return Wsdl(std::string_view(path).substr(5), request, info);
    if (route == "wsil")
      return {200, kXmlContentType, WriteInspection(port_types_, request.script_url)};
    return {200, kHtmlContentType,
            WriteServiceInfoPage(port_types_, service_name_, request.script_name)};
  } catch (const std::exception& e) {
    return {500, "text/plain; charset=\"utf-8\"", e.what()};
  }
}

HttpResponse Router::Soap(const HttpRequest& request, RouteInfo& info) const {
  return DispatchSoap(port_types_, request, run_, info);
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
  if (!style.empty() && style != "rpc" && style != "document")
    return NotFound("No WSDL style named '" + std::string(style) + "'");
  for (const PortType* pt : port_types_) {
    if (iequals(rest, pt->name)) {
      info.port_type = pt->name;
      const std::string address = request.script_url + "/soap/" + pt->name;
      return {200, kXmlContentType,
              style == "document" ? WriteDocumentWsdl(*pt, address) : WriteWsdl(*pt, address)};
    }
  }
  return NotFound("No port type named '" + std::string(rest) + "' is registered");
}

}  // namespace qk::host
