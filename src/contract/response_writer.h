// Writes SOAP 1.1 responses in the contract's form: "return" directly in the
// Body, objects inline, arrays as "item" children, no type attributes, empty
// strings, nil objects and empty arrays left out.
#pragma once

#include <string>
#include <string_view>

#include "contract/wire.h"

namespace qk {

std::string write_response(const WireClass& cls, const void* object);
std::string write_fault(std::string_view message);

// Wire text of scalars.
std::string format_wire_double(double v);
// Escapes markup, both quotes and CR, and drops the control characters XML
// cannot carry: fit for element text, attribute values and HTML alike.
void append_xml_escaped(std::string& out, std::string_view text);

}  // namespace qk
