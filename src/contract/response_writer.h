// Writes SOAP 1.1 responses in the contract's form: "return" directly in the
// Body, objects inline, arrays as "item" children, no type attributes, empty
// strings, nil objects and empty arrays left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "contract/chunked_text.h"
#include "contract/wire.h"

namespace qk {

// The answer as pieces, sent without joining them; the items the object holds
// already written are taken over as pieces of their own.
ChunkedText write_response_text(const WireClass& cls, const void* object);
// The same, appended to `doc` (the answer's text where it is going to stay).
void write_response_text(const WireClass& cls, const void* object, ChunkedText& doc);
// The same text in one string.
std::string write_response(const WireClass& cls, const void* object);
// "<item>" + the object's properties + "</item>", appended to `out`: one
// element of a list, as write_response writes it.
void write_item(const WireClass& cls, const void* item, std::string& out);
// Lets the object's lists hold items written as the query reads them (an
// answer that is going to be written): see WrittenItems.
void write_items_as_read(const WireClass& cls, const void* object);
std::string write_fault(std::string_view message);

// Wire text of scalars.
std::string format_wire_double(double v);
// Room for the wire text of any number.
inline constexpr size_t kWireNumberSize = 32;
// The same text written into `buf` (or a literal): no allocation.
std::string_view format_wire_double(double v, char (&buf)[kWireNumberSize]);
// Escapes markup, both quotes and CR, drops the characters XML cannot carry
// and replaces each sequence that is not UTF-8 by U+FFFD: fit for element
// text, attribute values and HTML alike, whatever bytes the text holds.
void append_xml_escaped(std::string& out, std::string_view text);

}  // namespace qk
