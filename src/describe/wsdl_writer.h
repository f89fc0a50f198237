// The WSDL of a port type, generated from its operation table and the
// published properties of the wire classes it uses.
//
// The shape is the one every client we support reads the service's answers
// through (the answer carries no element named after the operation around
// "return"): RPC/encoded, each output message listing the result's
// properties as its parts, arrays as a sequence of "item" elements, one
// schema per declaring-unit namespace.
#pragma once

#include <string>
#include <string_view>

#include "contract/operation.h"

namespace qk::host {

// The placeholder target namespace of every WSDL document.
inline constexpr const char* kWsdlTargetNamespace = "http://tempuri.org/";

// `address`: where the port type answers (script URL + "/soap/" + name).
std::string WriteWsdl(const PortType& port_type, std::string_view address);

}  // namespace qk::host
