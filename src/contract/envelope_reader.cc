#include "contract/envelope_reader.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "base/ascii.h"
#include "base/recycled.h"
#include "base/utf8.h"
#include "contract/date_time.h"
#include "contract/soap_fault.h"
#include "contract/xml_page_cache.h"

namespace qk {
namespace {

// Each request's document reuses the pages of the one before on its thread.
[[maybe_unused]] const bool kXmlPagesCached = (InstallXmlPageCache(), true);

std::string_view trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

bool iequals(std::string_view a, std::string_view b) {
  return EqualsIgnoreCase(a, b);
}

pugi::xml_node first_element_child(pugi::xml_node n) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element) return c;
  return {};
}

bool is_nil(pugi::xml_node n) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    if (local_name(a.name()) == "nil") {
      const std::string_view v = trim(a.value());
      return v == "true" || v == "1";
    }
  }
  return false;
}

// The element whose `id` is `id`, anywhere in the Body; null when none is.
pugi::xml_node element_with_id(pugi::xml_node body, std::string_view id) {
  return body.find_node([id](pugi::xml_node n) {
    if (n.type() != pugi::node_element) return false;
    const pugi::xml_attribute a = n.attribute("id");
    return a && trim(a.value()) == id;
  });
}

// The element holding the value of parameter `p`, sent as `n`: `n` itself,
// or, when it is a SOAP-encoded multi-reference accessor (href="#id", as
// Apache Axis sends every scalar by default), the element of the Body with
// that id, followed through further references. A reference to nothing, or
// references that come back to themselves, are a fault naming the
// parameter, never an absent value.
pugi::xml_node referenced_value(pugi::xml_node n, pugi::xml_node body, const Param& p) {
  // Clients refer once; more than 64 references in a row are taken for a
  // loop (every loop reaches that count).
  size_t hops = 0;
  for (pugi::xml_attribute href = n.attribute("href"); href; href = n.attribute("href")) {
    const std::string_view ref = trim(href.value());
    if (ref.size() < 2 || ref.front() != '#')
      throw SoapFault("Parameter " + std::string(p.name) + " refers to '" + std::string(ref) +
                      "', which is no element of the request");
    const pugi::xml_node target = element_with_id(body, ref.substr(1));
    if (!target)
      throw SoapFault("Parameter " + std::string(p.name) + " refers to '" + std::string(ref) +
                      "', which no element of the request carries");
    if (++hops > 64 || target == n)
      throw SoapFault("The references of parameter " + std::string(p.name) + " form a loop");
    n = target;
  }
  return n;
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Int: return "integer";
    case Kind::Double: return "floating point";
    case Kind::Boolean: return "boolean";
    case Kind::DateTime: return "date-time";
    default: return "value";
  }
}

[[noreturn]] void bad_value(std::string_view text, const Param& p) {
  throw SoapFault("'" + std::string(text) + "' is not a valid " + kind_name(p.kind) +
                  " value for parameter " + p.name);
}

// 10^digits as a double (exact for the digit counts a NUMBER column has).
double power_of_ten(int digits) {
  double v = 1;
  for (int i = 0; i < digits; ++i) v *= 10;
  return v;
}

Scalar zero_value(const Param& p) {
  switch (p.kind) {
    case Kind::Int: return int32_t{0};
    case Kind::Double: return 0.0;
    case Kind::String: return std::string();
    case Kind::Boolean: return false;
    case Kind::DateTime: return DateTime{};
    case Kind::Enum: return EnumOrdinal{};
    default: return int32_t{0};
  }
}

Scalar convert(pugi::xml_node n, const Param& p) {
  const std::string_view raw = n.child_value();
  if (p.kind == Kind::String) {
    // Mixed content (CDATA pieces) is joined; the usual case is one text node.
    std::string text;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) text += c.value();
    // Text that is not UTF-8 would be stored as it came and make every answer
    // that includes it unreadable.
    if (!is_valid_utf8(text))
      throw SoapFault(std::string("The text of parameter ") + p.name + " is not valid UTF-8");
    return text;
  }
  const std::string_view text = trim(raw);
  if (text.empty()) return zero_value(p);
  switch (p.kind) {
    case Kind::Int: {
      int32_t v;
      if (!parse_wire_int(text, v)) bad_value(text, p);
      return v;
    }
    case Kind::Double: {
      double v;
      if (!parse_wire_double(text, v)) bad_value(text, p);
      if (p.whole_digits > 0 &&
          (v != std::trunc(v) || std::fabs(v) >= power_of_ten(p.whole_digits)))
        throw SoapFault("'" + std::string(text) + "' is not a whole number of at most " +
                        std::to_string(p.whole_digits) + " digits for parameter " + p.name);
      return v;
    }
    case Kind::Boolean: {
      bool v;
      if (!parse_wire_bool(text, v)) bad_value(text, p);
      return v;
    }
    case Kind::DateTime: {
      const auto v = parse_xsd_datetime(text);
      if (!v) bad_value(text, p);
      return *v;
    }
    case Kind::Enum: {
      // An identifier that names no value reads as the first value, so that
      // the operation's own check rejects it.
      const EnumType& e = *p.enumeration();
      for (size_t i = 0; i < e.identifiers.size(); ++i)
        if (text == e.identifiers[i]) return EnumOrdinal{static_cast<int>(i)};
      return EnumOrdinal{};
    }
    default:
      return zero_value(p);
  }
}

}  // namespace

std::string_view local_name(const char* qualified) {
  const char* colon = std::strrchr(qualified, ':');
  return colon ? colon + 1 : qualified;
}

bool parse_wire_int(std::string_view text, int32_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out, 10);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parse_wire_double(std::string_view text, double& out) {
  // "NaN", "INF" and "-INF" are refused like any other text that is no finite
  // number: no column of the ERP can hold them, and a number beyond the range
  // of a double (from_chars reports it) neither.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text)  // only digits, sign, point and exponent; no "inf"/"nan" spellings
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool parse_wire_bool(std::string_view text, bool& out) {
  if (iequals(text, "true") || text == "1") {
    out = true;
    return true;
  }
  if (iequals(text, "false") || text == "0") {
    out = false;
    return true;
  }
  return false;
}

// A parsed envelope. The thread keeps it for its next envelope (Recycled),
// so the document, its text and the arguments keep their room.
struct Envelope::Parsed {
  // Back to how the next envelope expects it; the room of a large document
  // is given back.
  void Clear() {
    constexpr size_t kKeptRoom = 64 * 1024;
    body = {};
    call = {};
    operation = {};
    args.clear();
    if (text.capacity() > kKeptRoom) {
      doc.reset();
      std::string().swap(text);
    }
  }

  // The request's text, parsed in place: the document's names and values lie
  // in it.
  std::string text;
  pugi::xml_document doc;
  pugi::xml_node body;
  pugi::xml_node call;
  std::string_view operation;
  Args args;
};

void Envelope::GiveBack::operator()(Parsed* parsed) const noexcept {
  parsed->Clear();
  Recycled<Parsed>::Give(parsed);
}

std::string_view Envelope::operation() const { return parsed_->operation; }

Envelope Envelope::Parse(std::string_view xml) {
  Envelope env(Recycled<Parsed>::Take());
  Parsed& parsed = *env.parsed_;
  parsed.text.assign(xml);
  // No DTD processing: pugixml never expands external entities. A text made
  // of blanks alone is a value (" " stays " "), so whitespace-only text is
  // kept where it is an element's only content.
  const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) &
                           ~pugi::parse_doctype;
  const pugi::xml_parse_result ok =
      parsed.doc.load_buffer_inplace(parsed.text.data(), parsed.text.size(), options);
  if (!ok) throw SoapFault("Invalid SOAP request");
  const pugi::xml_node root = first_element_child(parsed.doc);
  if (!root || local_name(root.name()) != "Envelope") throw SoapFault("Invalid SOAP request");
  pugi::xml_node body;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c.name()) == "Body") body = c;
  if (!body) throw SoapFault("Invalid SOAP request");
  parsed.body = body;
  parsed.call = first_element_child(body);
  if (!parsed.call) throw SoapFault("Invalid SOAP request");
  parsed.operation = local_name(parsed.call.name());
  return env;
}

const Args& Envelope::ReadArgs(const std::vector<Param>& params) const {
  Args& args = parsed_->args;
  args.clear();
  args.reserve(params.size());
  for (const Param& p : params) {
    pugi::xml_node found;
    for (pugi::xml_node c = parsed_->call.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && iequals(local_name(c.name()), p.name)) {
        found = c;
        break;
      }
    if (found) found = referenced_value(found, parsed_->body, p);
    if (!found || is_nil(found))
      args.push_back(zero_value(p));
    else
      args.push_back(convert(found, p));
  }
  return args;
}

}  // namespace qk
