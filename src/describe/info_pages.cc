/*
 * Renders, as whole strings, the two HTML pages and the WS-Inspection XML that describe the served
 * port types. Both HTML pages open with Head, which writes the doctype, escaped title and inline
 * stylesheet, and link each port type through WsdlLink. The inspection document instead points
 * each port type at its WSDL under script_url. Every writer walks the port types in the order
 * given and closes its markup before returning.
 */
#include "describe/info_pages.h"

#include "contract/response_writer.h"

namespace qk::host {
namespace {

// Inline so each page needs no other request; .op sets operation signatures in monospace.
constexpr std::string_view kStyle =
    "<style>body{font-family:sans-serif;margin:2em}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:4px 8px;"
    "vertical-align:top;text-align:left}th{background:#eee}"
    ".op{font-family:monospace}</style>";

void Head(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
  AppendHtmlEscaped(out, title);
  out += "</title>";
  out += kStyle;
  out += "</head><body>\n";
}

// With script_name "/soap" and port type QK_Marca this links to /soap/wsdl/QK_Marca and
// /soap/wsdl/QK_Marca?style=document.
void WsdlLink(std::string& out, std::string_view script_name, const PortType& pt) {
  out += "<a href=\"";
  AppendHtmlEscaped(out, script_name);
  out += "/wsdl/";
  out += pt.name;
  out += "\">WSDL</a> (<a href=\"";
  AppendHtmlEscaped(out, script_name);
  out += "/wsdl/";
  out += pt.name;
  out += "?style=document\">document/literal</a>)";
}

}  // namespace

// HTML escaping reuses the XML escaper, so element text and attribute values follow one set of
// rules.
void AppendHtmlEscaped(std::string& out, std::string_view text) { append_xml_escaped(out, text); }

std::string WireTypeName(const Param& param) {
  switch (param.kind) {
    case Kind::Int: return "int";
    case Kind::Double: return "double";
    case Kind::String: return "string";
    case Kind::Boolean: return "boolean";
    case Kind::DateTime: return "dateTime";
    // An enumeration parameter shows its enumeration's name when that accessor is set, else the
    // generic word; any kind not listed shows "anyType".
    case Kind::Enum: return param.enumeration ? param.enumeration()->name : "enumeration";
    default: return "anyType";
  }
}

std::string WriteServiceInfoPage(const std::vector<const PortType*>& port_types,
                                 std::string_view service_name, std::string_view script_name) {
  std::string out;
  // Only a starting capacity, as the page grows by many small appends.
  out.reserve(16 * 1024);
  Head(out, service_name);
  out += "<h1>";
  AppendHtmlEscaped(out, service_name);
  out += " - Service Info Page</h1>\n";
  out += "<table>\n<tr><th>Port type</th><th>Operations</th></tr>\n";
  for (const PortType* pt : port_types) {
    out += "<tr><td><b>";
    out += pt->name;
    out += "</b><br>";
    WsdlLink(out, script_name, *pt);
    out += "</td><td>";
    for (const Operation& op : pt->operations) {
      out += "<div class=\"op\">";
      out += op.name;
      out += "(";
      // Parameters are comma-separated, giving for example "Consultar(codigo: int, nome: string)".
      for (size_t i = 0; i < op.params.size(); ++i) {
        if (i) out += ", ";
        out += op.params[i].name;
        out += ": ";
        out += WireTypeName(op.params[i]);
      }
      out += ")";
      // The result's type name follows only when the operation has a result accessor; otherwise
      // the signature ends at the parenthesis.
      if (op.result) {
        out += ": ";
        out += op.result()->name;
      }
      out += "</div>";
    }
    out += "</td></tr>\n";
  }
  out += "</table>\n</body></html>\n";
  return out;
}

std::string WriteWsdlList(const std::vector<const PortType*>& port_types,
                          std::string_view service_name, std::string_view script_name) {
  std::string out;
  // The suffixed title serves as both the document title and the heading, escaped in each.
  std::string title(service_name);
  title += " - WSDL";
  Head(out, title);
  out += "<h1>";
  AppendHtmlEscaped(out, title);
  out += "</h1>\n<table>\n<tr><th>Port type</th><th>Namespace</th><th>WSDL</th></tr>\n";
  for (const PortType* pt : port_types) {
    out += "<tr><td>";
    out += pt->name;
    out += "</td><td>";
    AppendHtmlEscaped(out, pt->namespace_uri());
    out += "</td><td>";
    WsdlLink(out, script_name, *pt);
    out += "</td></tr>\n";
  }
  out += "</table>\n</body></html>\n";
  return out;
}

std::string WriteInspection(const std::vector<const PortType*>& port_types,
                            std::string_view script_url) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<inspection xmlns=\"http://schemas.xmlsoap.org/ws/2001/10/inspection/\">\n";
  for (const PortType* pt : port_types) {
    out += "  <service>\n    <name>";
    out += pt->name;
    out += "</name>\n    <description referencedNamespace=\"http://schemas.xmlsoap.org/wsdl/\" "
           "location=\"";
    // Each description's location is script_url + "/wsdl/" + port type, with script_url escaped
    // for the attribute.
    append_xml_escaped(out, script_url);
    out += "/wsdl/";
    out += pt->name;
    out += "\"/>\n  </service>\n";
  }
  out += "</inspection>\n";
  return out;
}

}  // namespace qk::host
