// One HTTP request and its answer as every face hands them over, independent
// of the transport (CGI or the embedded HTTP server), and the route a request
// takes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/chunked_text.h"

namespace qk {

struct HttpRequest {
  std::string method;  // "GET", "POST" …
  // The path below the script: "/soap/QK_Marca", "/wsdl", "/" (the CGI
  // PATH_INFO; the URL path in serve).
  std::string path;
  // The query string after "?" ("style=document"); "" when there is none.
  std::string query;
  // The SOAPAction header exactly as received; nullopt when absent.
  std::optional<std::string> soap_action;
  std::string body;
  // Absolute URL of the script ("http://host/cgi-bin/ecommerce_qk"): the
  // service addresses announced by the WSDL start with it.
  std::string script_url;
  // The script's path on the server ("/cgi-bin/ecommerce_qk"; "" in serve):
  // links in the HTML pages start with it.
  std::string script_name;
};

struct HttpResponse {
  HttpResponse() = default;
  HttpResponse(int status, const char* content_type, std::string body)
      : status(status), content_type(content_type), body(std::move(body)) {}

  int status = 200;
  // Always a string literal (the types are fixed texts), so the answer
  // carries it without a copy and it ends with a NUL for the server.
  std::string_view content_type;
  std::vector<std::pair<std::string, std::string>> headers = {};  // more header lines
  // The body is `body` followed by `pieces` (a long answer, sent in pieces
  // without being joined).
  std::string body;
  ChunkedText pieces;

  size_t BodySize() const { return body.size() + pieces.size(); }
};

// Largest request body accepted (both transports); larger ones get 413.
inline constexpr size_t kMaxRequestBody = 4u << 20;

inline constexpr const char* kXmlContentType = "text/xml; charset=\"utf-8\"";
inline constexpr const char* kHtmlContentType = "text/html; charset=\"utf-8\"";

// "OK", "Not Found" … for a status line.
inline const char* ReasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Content Too Large";
    case 429:
      return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default: return "Unknown";
  }
}

// The route a request takes, by the service's path masks (matched without
// regard to case, as the web server's masks are):
//  - POST on a path matching "soap*": SOAP dispatch;
//  - a path matching "wsdl*": the list of port types, or the WSDL of one;
//  - "/inspection.wsil": the service-inspection document;
//  - everything else (GET on the SOAP path included): the service
//    information page.
enum class Route { kSoap, kWsdl, kWsil, kInfo };
Route RouteOf(std::string_view method, std::string_view path);
// "soap", "wsdl", "wsil" or "info".
const char* NameOf(Route route);
inline const char* RouteName(std::string_view method, std::string_view path) {
  return NameOf(RouteOf(method, path));
}

}  // namespace qk
