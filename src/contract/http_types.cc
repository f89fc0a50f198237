/*
 * Chooses a route from a request's method and path after dropping one leading slash, and names
 * routes.
 */
#include "contract/http_types.h"

#include "base/ascii.h"

namespace qk {

Route RouteOf(std::string_view method, std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // Order matters: "/SOAP/x" with POST is kSoap, while a GET on it matches no later rule and falls
  // through to kInfo.
  if (StartsWithIgnoreCase(path, "soap") && method == "POST") return Route::kSoap;
  if (StartsWithIgnoreCase(path, "wsdl")) return Route::kWsdl;
  if (EqualsIgnoreCase(path, "inspection.wsil")) return Route::kWsil;
  return Route::kInfo;
}

const char* NameOf(Route route) {
  switch (route) {
    case Route::kSoap:
      return "soap";
    case Route::kWsdl:
      return "wsdl";
    case Route::kWsil:
      return "wsil";
    case Route::kInfo:
      break;
  }
  return "info";
}

}  // namespace qk
