#include "contract/response_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/utf8.h"
#include "contract/date_time.h"

namespace qk {
namespace {

constexpr std::string_view kEnvelopeOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view kEnvelopeClose = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

class Writer {
 public:
  // Writes into `out`; items written beforehand are taken into `doc` as
  // pieces of their own, `out` being closed as a piece before them.
  Writer(std::string& out, ChunkedText* doc = nullptr) : out_(out), doc_(doc) {}

  void object(const WireClass& cls, const void* obj) {
    for (const Property& p : cls.properties) property(p, obj);
  }

 private:
  void text_element(const Property& p, std::string_view text) {
    if (text.empty()) return;
    out_ += p.open_tag;
    append_xml_escaped(out_, text);
    out_ += p.close_tag;
  }
  // Text that holds nothing to escape (numbers, true/false): the element is
  // put together on the stack and appended at once.
  void plain_element(const Property& p, std::string_view text) {
    char buf[256];
    const size_t n = p.open_tag.size() + text.size() + p.close_tag.size();
    if (n > sizeof buf) {
      out_ += p.open_tag;
      out_ += text;
      out_ += p.close_tag;
      return;
    }
    char* end = std::copy(p.open_tag.begin(), p.open_tag.end(), buf);
    end = std::copy(text.begin(), text.end(), end);
    std::copy(p.close_tag.begin(), p.close_tag.end(), end);
    out_.append(buf, n);
  }

  void property(const Property& p, const void* obj) {
    switch (p.kind) {
      case Kind::Object: {
        const void* child = p.object(obj);
        if (!child) return;
        out_ += p.open_tag;
        object(*p.cls(), child);
        out_ += p.close_tag;
        return;
      }
      case Kind::Array: {
        const size_t n = p.count(obj);
        WrittenItems* written = p.written ? p.written(obj) : nullptr;
        if (n == 0 && (!written || written->count == 0)) return;
        const WireClass& elem = *p.cls();
        out_ += p.open_tag;
        if (written && written->count) taken_over(*written);
        for (size_t i = 0; i < n; ++i) {
          out_ += "<item>";
          object(elem, p.element(obj, i));
          out_ += "</item>";
        }
        out_ += p.close_tag;
        return;
      }
      default:
        break;
    }
    // Read in place: a text is escaped straight from its member, a number
    // formatted on the stack.
    const void* v = p.member(obj);
    char buf[kWireNumberSize];
    switch (p.kind) {
      case Kind::Int: {
        const auto end = std::to_chars(buf, buf + sizeof buf, *static_cast<const int32_t*>(v)).ptr;
        plain_element(p, std::string_view(buf, static_cast<size_t>(end - buf)));
        break;
      }
      case Kind::Double:
        plain_element(p, format_wire_double(*static_cast<const double*>(v), buf));
        break;
      case Kind::String:
        text_element(p, *static_cast<const std::string*>(v));
        break;
      case Kind::Boolean:
        plain_element(p, *static_cast<const bool*>(v) ? "true" : "false");
        break;
      case Kind::DateTime:
        text_element(p, format_xsd_datetime(*static_cast<const DateTime*>(v)));
        break;
      case Kind::Enum: {
        const EnumType& e = *p.enumeration();
        const int ord = p.ordinal(v);
        if (ord >= 0 && static_cast<size_t>(ord) < e.identifiers.size())
          text_element(p, e.identifiers[static_cast<size_t>(ord)]);
        break;
      }
      default:
        break;
    }
  }

  void taken_over(WrittenItems& written) {
    // A short text costs less copied than sent as pieces of its own.
    constexpr size_t kCopiedUpTo = 16 * 1024;
    if (doc_ && written.text.size() > kCopiedUpTo) {
      doc_->AppendPiece(std::move(out_));
      out_.clear();
      doc_->Take(std::move(written.text));
    } else {
      written.text.AppendTo(out_);
      written.text.Clear();
    }
    written.count = 0;
  }

  std::string& out_;
  ChunkedText* doc_;
};

// Bytes written as they are: printable ASCII other than markup and quotes,
// TAB and LF.
constexpr std::array<bool, 256> kPlainByte = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<size_t>(c)] = true;
  for (const unsigned char c : {'&', '<', '>', '"', '\''}) plain[c] = false;
  plain['\t'] = plain['\n'] = true;
  return plain;
}();

// The end of the run from `i` that is copied as it is: plain bytes and
// well-formed UTF-8 sequences other than U+FFFE and U+FFFF.
size_t plain_run_end(std::string_view text, size_t i) {
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (kPlainByte[c]) {
      ++i;
      continue;
    }
    if (c < 0x80) break;
    const size_t n = utf8_sequence_length(text, i);
    // U+FFFE and U+FFFF are no XML characters either.
    if (n == 0 || (n == 3 && text.compare(i, 2, "\xEF\xBF") == 0 &&
                   (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')))
      break;
    i += n;
  }
  return i;
}

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t end = plain_run_end(text, i);
    out.append(text.data() + i, end - i);
    if (end == text.size()) return;
    i = end;
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Text that is not UTF-8 (an ERP row written by another program) gets
      // one U+FFFD per bad sequence, so that the answer stays readable;
      // U+FFFE and U+FFFF are dropped.
      const size_t n = utf8_sequence_length(text, i);
      if (n == 0) {
        out += kReplacementCharacter;
        i += utf8_bad_sequence_length(text, i);
      } else {
        i += n;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // A literal CR would be folded into LF by every XML parser.
      case '\r': out += "&#13;"; break;
      default:
        // Other control characters are not XML (not even as references): an
        // ERP text holding one would make the whole answer unreadable.
        break;
    }
  }
}

namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The wire form of a number rounded to 15 digits: its `digits` (no trailing
// zeros) and its decimal exponent `exp`, placed as printf's "%G" places them
// (plain from 1E-4 up to 1E15, else with an exponent), the exponent written
// "E20" / "E-7".
char* place_digits(std::string_view digits, int exp, char* out) {
  const auto n = static_cast<int>(digits.size());
  if (exp >= 15 || exp < -4) {
    *out++ = digits[0];
    if (n > 1) {
      *out++ = '.';
      out = std::copy(digits.begin() + 1, digits.end(), out);
    }
    *out++ = 'E';
    if (exp < 0) *out++ = '-';
    return std::to_chars(out, out + 4, exp < 0 ? -exp : exp).ptr;
  }
  if (exp < 0) {
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -exp - 1, '0');
    return std::copy(digits.begin(), digits.end(), out);
  }
  const int whole = exp + 1;  // digits before the point
  if (n <= whole) {
    out = std::copy(digits.begin(), digits.end(), out);
    return std::fill_n(out, whole - n, '0');
  }
  out = std::copy(digits.begin(), digits.begin() + whole, out);
  *out++ = '.';
  return std::copy(digits.begin() + whole, digits.end(), out);
}

}  // namespace

std::string_view format_wire_double(double v, char (&buf)[kWireNumberSize]) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  char* out = buf;
  if (v < 0) *out++ = '-';
  // Rounded to 15 digits here from 1E-4 up to 1E15: |v| times the power of
  // ten that puts its first digit in the 15th place, rounded to a whole
  // number as the exact product rounds (the product's rounding error, which
  // fma gives exactly, tells on which side of one half it lies). printf's
  // rounding, the costly way, is kept for the rest and for exact halves.
  static constexpr double kDecades[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,
                                        1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  static constexpr double kScales[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
  const double a = std::fabs(v);
  if (a >= kDecades[0] && a < 1e15) {
    const auto decade =
        std::upper_bound(std::begin(kDecades), std::end(kDecades), a) - std::begin(kDecades) - 1;
    int exp = static_cast<int>(decade) - 4;
    const double scale = kScales[14 - exp];
    const double m = a * scale;
    const double error = std::fma(a, scale, -m);  // m + error is a × scale exactly
    const double whole = std::floor(m);
    const double past_half = (m - whole - 0.5) + error;  // its sign is exact
    if (m >= 1e14 && m < 1e15 && past_half != 0) {
      auto n = static_cast<uint64_t>(whole) + (past_half > 0 ? 1 : 0);
      if (n == 1000000000000000) {  // rounded up to the next power of ten
        n /= 10;
        ++exp;
      }
      char digits[15];  // n has 15 digits
      for (int i = 13; i > 0; i -= 2, n /= 100)
        std::memcpy(digits + i, &kDigitPairs[2 * (n % 100)], 2);
      digits[0] = static_cast<char>('0' + n);
      char* d = digits + sizeof digits;
      while (d[-1] == '0') --d;
      const char* end =
          place_digits(std::string_view(digits, static_cast<size_t>(d - digits)), exp, out);
      return std::string_view(buf, static_cast<size_t>(end - buf));
    }
  }
  // "%.15g" ("1.5e-07" / "1e+20"); the wire form is "1.5E-7" / "1E20".
  char* end = std::to_chars(buf, buf + kWireNumberSize, v, std::chars_format::general, 15).ptr;
  char* x = std::find(buf, end, 'e');
  if (x == end) return std::string_view(buf, static_cast<size_t>(end - buf));
  *x = 'E';
  char* to = x + 1;  // after "E", or after "E-"
  if (*to == '-') ++to;
  char* from = *to == '+' ? to + 1 : to;
  while (end - from > 1 && *from == '0') ++from;
  end = std::copy(from, end, to);
  return std::string_view(buf, static_cast<size_t>(end - buf));
}

std::string format_wire_double(double v) {
  char buf[kWireNumberSize];
  return std::string(format_wire_double(v, buf));
}

ChunkedText write_response_text(const WireClass& cls, const void* object) {
  ChunkedText doc;
  write_response_text(cls, object, doc);
  return doc;
}

void write_response_text(const WireClass& cls, const void* object, ChunkedText& doc) {
  std::string out = ChunkedText::NewPiece();
  out += kEnvelopeOpen;
  out += "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
  out += "<return>";
  Writer(out, &doc).object(cls, object);
  out += "</return>";
  out += kEnvelopeClose;
  doc.AppendPiece(std::move(out));
}

std::string write_response(const WireClass& cls, const void* object) {
  return write_response_text(cls, object).Join();
}

void write_item(const WireClass& cls, const void* item, std::string& out) {
  out += "<item>";
  Writer(out).object(cls, item);
  out += "</item>";
}

void write_items_as_read(const WireClass& cls, const void* object) {
  for (const Property& p : cls.properties) {
    if (p.kind == Kind::Array && p.written) p.written(object)->enabled = true;
  }
}

std::string write_fault(std::string_view message) {
  std::string out;
  out += kEnvelopeOpen;
  out += "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>";
  append_xml_escaped(out, message);
  out += "</faultstring></SOAP-ENV:Fault>";
  out += kEnvelopeClose;
  return out;
}

}  // namespace qk
