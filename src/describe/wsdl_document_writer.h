// The document/literal description of a port type: the same wire as the
// RPC/encoded WSDL, described for the clients that read only literal
// descriptions (JAX-WS refuses SOAP encoding; Node's soap cannot read an
// answer without a wrapper through an RPC description). Generated from the
// same operation table; nothing on the wire differs.
//
//  - each operation's input is one element named after the operation, in the
//    port type's namespace, with the parameters as unqualified children;
//  - every output is the one message "return", whose part is the global
//    element "return" of a schema without target namespace (the answer's
//    "return" is unqualified, directly under Body). Its type is the port's
//    result class, or, where the port answers several result classes, one
//    type that every answer fits: the union of their members, each optional,
//    merged the same way down to the items;
//  - the document has no target namespace, so that unprefixed names are of
//    no namespace for every reader, and it carries the customizations that
//    make JAX-WS's wsimport generate usable stubs.
#pragma once

#include <string>
#include <string_view>

#include "contract/operation.h"

namespace qk::host {

// `address`: where the port type answers (script URL + "/soap/" + name).
// Throws std::logic_error when the port's result classes cannot share one
// type (a member of one name with two different types, or members whose
// order differs between classes).
std::string WriteDocumentWsdl(const PortType& port_type, std::string_view address);

}  // namespace qk::host
