// The pages the service publishes besides SOAP: the service information page,
// the list of port types with their WSDL links, and the service-inspection
// document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contract/operation.h"

namespace qk::host {

// HTML titled `service_name`, headed `service_name` + " - Service Info Page",
// with a table of the port types, their operations and parameters, each
// linked to `script_name` + "/wsdl/" + port type.
std::string WriteServiceInfoPage(const std::vector<const PortType*>& port_types,
                                 std::string_view service_name, std::string_view script_name);

// HTML list of the port types with their namespaces and WSDL links.
std::string WriteWsdlList(const std::vector<const PortType*>& port_types,
                          std::string_view service_name, std::string_view script_name);

// WS-Inspection document naming each port type's WSDL under `script_url`.
std::string WriteInspection(const std::vector<const PortType*>& port_types,
                            std::string_view script_url);

// Escapes text for HTML element content and attribute values.
void AppendHtmlEscaped(std::string& out, std::string_view text);

// "int", "string", "TResultadoMarca", "ENumTipoPessoa" …
std::string WireTypeName(const Param& param);

}  // namespace qk::host
