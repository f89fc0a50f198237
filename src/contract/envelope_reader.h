// Reads a SOAP 1.1 request envelope as real clients send it.
//
// Names are compared by local name (prefixes ignored); parameters are matched
// without regard to case, in any order; absent parameters (and xsi:nil ones)
// keep their zero value; children naming no parameter are ignored. A
// parameter sent as a SOAP-encoded multi-reference (href="#id") takes the
// value of the Body's element with that id. Text that
// does not convert to the parameter's type is a SoapFault, and so are text
// that is not valid UTF-8, a double that is not finite (NaN, INF) and a date
// outside the years 1-9999: such values could be stored but never read back.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "contract/operation.h"

namespace qk {

class Envelope {
 public:
  // Throws SoapFault("Invalid SOAP request") when `xml` is no SOAP envelope
  // with a Body holding an element.
  static Envelope Parse(std::string_view xml);

  // Local name of the body's first element: the operation.
  std::string_view operation() const;
  // The parameters of `params`, decoded by their types; they stay as they
  // are until the next ReadArgs of this envelope.
  const Args& ReadArgs(const std::vector<Param>& params) const;

 private:
  // The parsed document with its text and arguments. Envelopes are made for
  // each request: the thread keeps a parsed document, with the room of its
  // text and arguments, for the next one (base/recycled.h).
  struct Parsed;
  struct GiveBack {
    void operator()(Parsed* parsed) const noexcept;
  };
  explicit Envelope(Parsed* parsed) : parsed_(parsed) {}

  std::unique_ptr<Parsed, GiveBack> parsed_;
};

// Scalar conversions of the wire (exposed for tests and for reuse).
std::string_view local_name(const char* qualified);
bool parse_wire_int(std::string_view text, int32_t& out);
// Finite values only.
bool parse_wire_double(std::string_view text, double& out);
bool parse_wire_bool(std::string_view text, bool& out);

}  // namespace qk
