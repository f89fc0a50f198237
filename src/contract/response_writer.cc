#include "contract/response_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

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
  void open(const char* name) {
    out_ += '<';
    out_ += name;
    out_ += '>';
  }
  void close(const char* name) {
    out_ += "</";
    out_ += name;
    out_ += '>';
  }
  void text_element(const char* name, std::string_view text) {
    if (text.empty()) return;
    open(name);
    append_xml_escaped(out_, text);
    close(name);
  }

  void property(const Property& p, const void* obj) {
    switch (p.kind) {
      case Kind::Object: {
        const void* child = p.object(obj);
        if (!child) return;
        open(p.name);
        object(*p.cls(), child);
        close(p.name);
        return;
      }
      case Kind::Array: {
        const size_t n = p.count(obj);
        WrittenItems* written = p.written ? p.written(obj) : nullptr;
        if (n == 0 && (!written || written->count == 0)) return;
        const WireClass& elem = *p.cls();
        open(p.name);
        if (written && written->count) taken_over(*written);
        for (size_t i = 0; i < n; ++i) {
          out_ += "<item>";
          object(elem, p.element(obj, i));
          out_ += "</item>";
        }
        close(p.name);
        return;
      }
      default:
        break;
    }
    const Scalar v = p.scalar(obj);
    switch (p.kind) {
      case Kind::Int:
        text_element(p.name, std::to_string(std::get<int32_t>(v)));
        break;
      case Kind::Double:
        text_element(p.name, format_wire_double(std::get<double>(v)));
        break;
      case Kind::String:
        text_element(p.name, std::get<std::string>(v));
        break;
      case Kind::Boolean:
        text_element(p.name, std::get<bool>(v) ? "true" : "false");
        break;
      case Kind::DateTime:
        text_element(p.name, format_xsd_datetime(std::get<DateTime>(v)));
        break;
      case Kind::Enum: {
        const EnumType& e = *p.enumeration();
        const int ord = std::get<EnumOrdinal>(v).value;
        if (ord >= 0 && static_cast<size_t>(ord) < e.identifiers.size())
          text_element(p.name, e.identifiers[static_cast<size_t>(ord)]);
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

}  // namespace

void append_xml_escaped(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // Text that is not UTF-8 (an ERP row written by another program) gets
      // one U+FFFD per bad sequence, so that the answer stays readable.
      const size_t n = utf8_sequence_length(text, i);
      if (n == 0) {
        out += kReplacementCharacter;
        i += utf8_bad_sequence_length(text, i);
        continue;
      }
      // U+FFFE and U+FFFF are no XML characters either.
      const std::string_view seq = text.substr(i, n);
      if (seq != "\xEF\xBF\xBE" && seq != "\xEF\xBF\xBF") out += seq;
      i += n;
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
      case '\t':
      case '\n': out += c; break;
      default:
        // Other control characters are not XML (not even as references): an
        // ERP text holding one would make the whole answer unreadable.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

std::string format_wire_double(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  // printf's "%.15G", without its cost: to_chars writes what "%.15g" writes.
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
  std::string s(buf, end);
  // "1.5e-07" / "1e+20"; the wire form is "1.5E-7" / "1E20".
  const size_t e = s.find('e');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    std::string exp = s.substr(e + 1);
    const bool neg = !exp.empty() && exp[0] == '-';
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.erase(0, 1);
    while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
    s = mant + "E" + (neg ? "-" : "") + exp;
  }
  return s;
}

ChunkedText write_response_text(const WireClass& cls, const void* object) {
  ChunkedText doc;
  std::string out;
  out.reserve(1024);
  out += kEnvelopeOpen;
  out += "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
  out += "<return>";
  Writer(out, &doc).object(cls, object);
  out += "</return>";
  out += kEnvelopeClose;
  doc.AppendPiece(std::move(out));
  return doc;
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
