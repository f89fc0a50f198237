// One HTTP request and its answer as the router sees them, independent of
// the transport (CGI or the embedded HTTP server).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/chunked_text.h"

namespace qk {
struct Operation;
}

namespace qk::host {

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

// What the request log tells about one request.
struct RouteInfo {
  const char* route = "";  // "soap", "wsdl", "wsil", "info"
  std::string port_type;
  std::string operation;
  bool fault = false;  // a SOAP fault was answered
  int32_t codigo = 0;  // the status code of a SOAP answer
  std::string caller = {};  // the authenticated caller's name, if any
  // The operation a SOAP call was dispatched to (null when none was found).
  const Operation* dispatched = nullptr;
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
    case 500: return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default: return "Unknown";
  }
}

}  // namespace qk::host
