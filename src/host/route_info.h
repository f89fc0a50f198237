// What the request log tells about one request, filled in along the request
// path (router, SOAP dispatch, serve's access check).
#pragma once

#include <cstdint>
#include <string>

namespace qk {
struct Operation;
}

namespace qk::host {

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

}  // namespace qk::host
