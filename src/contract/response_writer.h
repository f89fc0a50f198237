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
// Escapes markup, both quotes and CR, drops the characters XML cannot carry
// and replaces each sequence that is not UTF-8 by U+FFFD: fit for element
// text, attribute values and HTML alike, whatever bytes the text holds.
void append_xml_escaped(std::string& out, std::string_view text);

}  // namespace qk
