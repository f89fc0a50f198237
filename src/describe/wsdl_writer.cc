/*
 * Writes the RPC/encoded WSDL of one port type into a single string. The constructor collects
 * every type first, so all namespace prefixes are fixed before Write declares them on the root
 * element. Write then appends types, messages, portType, binding and service in that order, and
 * hands out out_ by moving it, so each WsdlWriter is meant for one Write.
 */
#include "describe/wsdl_writer.h"

#include <string>

#include "contract/response_writer.h"
#include "describe/wsdl_schema.h"

namespace qk::host {
namespace {

class WsdlWriter {
 public:
  WsdlWriter(const PortType& pt, std::string_view address) : pt_(pt), address_(address) {
    // Collecting the types here fixes every namespace and prefix before Write declares them on the
    // root element.
    types_.AddPortType(pt);
  }

  std::string Write() {
    const std::string name = pt_.name;
    const std::string ns = pt_.namespace_uri();
    out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out_ += "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"";
    out_ += " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";
    out_ += " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"";
    out_ += " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"";
    out_ += " xmlns:tns=\"";
    out_ += kWsdlTargetNamespace;
    out_ += "\"";
    // Every unit was met in the constructor: Prefix() adds no schema now.
    types_.AppendNamespaceDeclarations(out_);
    out_ += " name=\"" + name + "service\" targetNamespace=\"";
    out_ += kWsdlTargetNamespace;
    out_ += "\">\n";

    out_ += "  <types>\n";
    // The schemas are written in the order they were met, not sorted by imports.
    types_.AppendSchemas(out_);
    out_ += "  </types>\n";
    WriteMessages();

    out_ += "  <portType name=\"" + name + "\">\n";
    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const Operation& op = pt_.operations[i];
      const std::string idx = std::to_string(i);
      out_ += "    <operation name=\"" + std::string(op.name) + "\">\n";
      // Message names end in the operation's index, e.g. op "Pesquisar" at index 0 →
      // "Pesquisar0Request", so two operations with the same name still get distinct messages.
      out_ += "      <input message=\"tns:" + std::string(op.name) + idx + "Request\"/>\n";
      out_ += "      <output message=\"tns:" + std::string(op.name) + idx + "Response\"/>\n";
      out_ += "    </operation>\n";
    }
    out_ += "  </portType>\n";

    // The input and output of every operation share one encoded body in the port type's namespace.
    const std::string body = "<soap:body use=\"encoded\" "
                             "encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                             "namespace=\"" + ns + "\"/>";
    out_ += "  <binding name=\"" + name + "binding\" type=\"tns:" + name + "\">\n";
    out_ += "    <soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
    for (const Operation& op : pt_.operations) {
      out_ += "    <operation name=\"" + std::string(op.name) + "\">\n";
      // The soapAction is the port type's namespace, then "#", then the operation name.
      out_ += "      <soap:operation soapAction=\"" + ns + "#" + op.name + "\" style=\"rpc\"/>\n";
      out_ += "      <input>" + body + "</input>\n";
      out_ += "      <output>" + body + "</output>\n";
      out_ += "    </operation>\n";
    }
    out_ += "  </binding>\n";

    out_ += "  <service name=\"" + name + "service\">\n";
    out_ += "    <port name=\"" + name + "Port\" binding=\"tns:" + name + "binding\">\n";
    out_ += "      <soap:address location=\"";
    // The address comes from the caller, so it is escaped before going into the attribute.
    append_xml_escaped(out_, address_);
    out_ += "\"/>\n";
    out_ += "    </port>\n";
    out_ += "  </service>\n";
    out_ += "</definitions>\n";
    // out_ is moved out, so calling Write a second time on the same writer starts from an
    // unspecified string.
    return std::move(out_);
  }

 private:
  void WriteMessages() {
    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const Operation& op = pt_.operations[i];
      const std::string base = std::string(op.name) + std::to_string(i);
      out_ += "  <message name=\"" + base + "Request\">\n";
      for (const Param& p : op.params)
        out_ +=
            "    <part name=\"" + std::string(p.name) + "\" type=\"" + types_.TypeOf(p) + "\"/>\n";
      out_ += "  </message>\n";
      // The answer has no wrapper around "return": a client taking the Body's
      // first child as the call's wrapper reads its children as these parts.
      out_ += "  <message name=\"" + base + "Response\">\n";
      // An operation without a result gets a Response message with no parts.
      if (op.result)
        for (const Property& p : op.result()->properties)
          out_ += "    <part name=\"" + std::string(p.name) + "\" type=\"" + types_.TypeOf(p) +
                  "\"/>\n";
      out_ += "  </message>\n";
    }
  }

  const PortType& pt_;
  std::string_view address_;
  WsdlTypes types_;
  std::string out_;
};

}  // namespace

std::string WriteWsdl(const PortType& port_type, std::string_view address) {
  // A temporary writer for each call, so no state is shared between documents.
  return WsdlWriter(port_type, address).Write();
}

}  // namespace qk::host
