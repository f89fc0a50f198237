#include "contract/http_types.h"

#include <strings.h>

namespace qk {
namespace {

bool istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && strncasecmp(s.data(), prefix.data(), prefix.size()) == 0;
}

bool iequals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && istarts_with(a, b);
}

}  // namespace

Route RouteOf(std::string_view method, std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (istarts_with(path, "soap") && method == "POST") return Route::kSoap;
  if (istarts_with(path, "wsdl")) return Route::kWsdl;
  if (iequals(path, "inspection.wsil")) return Route::kWsil;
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
