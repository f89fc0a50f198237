#include "describe/wsdl_document_writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/response_writer.h"
#include "describe/wsdl_schema.h"

namespace qk::host {
namespace {

// A type a value may take: a class, or the array type of a class.
struct Source {
  const WireClass* cls;
  bool array;
  bool operator==(const Source&) const = default;
};

// One child element of a type, gathered from every source that has it.
struct Member {
  std::string name;
  bool repeated = false;
  Kind kind = Kind::Int;  // Object for a member of class type
  const EnumType* enumeration = nullptr;
  std::vector<Source> sources;  // Object: the types it takes
};

// The children of one source, in wire order; an array type is a sequence of
// "item" elements.
std::vector<Member> MembersOf(const Source& s) {
  if (s.array) return {Member{"item", true, Kind::Object, nullptr, {Source{s.cls, false}}}};
  std::vector<Member> out;
  for (const Property& p : s.cls->properties) {
    Member m{p.name, false, Kind::Object, nullptr, {}};
    if (p.kind == Kind::Object || p.kind == Kind::Array) {
      m.kind = Kind::Object;
      m.sources.push_back(Source{p.cls(), p.kind == Kind::Array});
    } else {
      m.kind = p.kind;
      m.enumeration = p.kind == Kind::Enum ? p.enumeration() : nullptr;
    }
    out.push_back(std::move(m));
  }
  return out;
}

// The members of all `sources`, one per name, in an order that keeps the
// order of every source (names first met first where several fit).
std::vector<Member> MergeMembers(const std::vector<Source>& sources, const std::string& type) {
  std::vector<Member> members;
  std::map<std::string, size_t> index;
  std::vector<std::vector<std::string>> orders;
  for (const Source& s : sources) {
    orders.emplace_back();
    for (Member& m : MembersOf(s)) {
      orders.back().push_back(m.name);
      const auto [it, added] = index.emplace(m.name, members.size());
      if (added) {
        members.push_back(std::move(m));
        continue;
      }
      Member& known = members[it->second];
      if (known.kind != m.kind || known.enumeration != m.enumeration)
        throw std::logic_error(type + ": member " + m.name + " has two types");
      known.repeated = known.repeated || m.repeated;
      for (const Source& t : m.sources)
        if (std::find(known.sources.begin(), known.sources.end(), t) == known.sources.end())
          known.sources.push_back(t);
    }
  }
  // Repeatedly take the first member (in the order met) that no source
  // places after a member not yet taken.
  std::vector<Member> ordered;
  std::vector<bool> taken(members.size());
  while (ordered.size() < members.size()) {
    size_t pick = members.size();
    for (size_t i = 0; i < members.size() && pick == members.size(); ++i) {
      if (taken[i]) continue;
      bool free = true;
      for (const auto& order : orders) {
        const auto at = std::find(order.begin(), order.end(), members[i].name);
        if (at == order.end()) continue;
        for (auto before = order.begin(); free && before != at; ++before)
          free = taken[index.at(*before)];
      }
      if (free) pick = i;
    }
    if (pick == members.size()) throw std::logic_error(type + ": members come in different orders");
    taken[pick] = true;
    ordered.push_back(members[pick]);
  }
  return ordered;
}

class DocumentWsdlWriter {
 public:
  DocumentWsdlWriter(const PortType& pt, std::string_view address) : pt_(pt), address_(address) {
    types_.AddPortType(pt);
    std::vector<Source> results;
    for (const Operation& op : pt.operations) {
      const Source s{op.result(), false};
      if (std::find(results.begin(), results.end(), s) == results.end()) results.push_back(s);
    }
    if (!results.empty()) return_type_ = TypeFor(results, std::string(pt.name) + "Return");
  }

  std::string Write() {
    const std::string name = pt_.name;
    const std::string ns = pt_.namespace_uri();
    out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    // Neither a default namespace nor a target namespace: element="return"
    // names the element of no namespace. The messages, port type and binding
    // are of no namespace too, named without prefix. The explicit xmlns=""
    // changes nothing for XML; it keeps Node's soap, which reads an
    // unprefixed name by the first target namespace it meets, on no
    // namespace too.
    out_ += "<wsdl:definitions xmlns=\"\" xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\"";
    out_ += " xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"";
    out_ += " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"";
    out_ += " xmlns:op=\"" + ns + "\"";
    types_.AppendNamespaceDeclarations(out_);
    out_ += " name=\"" + name + "service\">\n";

    // JAX-WS would make each answer's members separate out-parameters of a
    // void method, whose unqualified "return" its runtime then fails to
    // find; this embedded customization makes wsimport's methods return the
    // answer's class. It also names the Java package ("qk.marca" for
    // QK_Marca), which wsimport cannot derive from the answer's schema
    // without a namespace; its -p option still wins. Other clients skip the
    // element.
    out_ += "  <jaxws:bindings xmlns:jaxws=\"http://java.sun.com/xml/ns/jaxws\"><jaxws:package name=\"" +
            JavaPackage() +
            "\"/><jaxws:enableWrapperStyle>false</jaxws:enableWrapperStyle></jaxws:bindings>\n";
    out_ += "  <wsdl:types>\n";
    types_.AppendSchemas(out_, true);
    WriteReturnSchema();
    WriteOperationElements();
    out_ += "  </wsdl:types>\n";

    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const std::string op = pt_.operations[i].name;
      out_ += "  <wsdl:message name=\"" + op + std::to_string(i) + "Request\">\n";
      out_ += "    <wsdl:part name=\"parameters\" element=\"op:" + op + "\"/>\n";
      out_ += "  </wsdl:message>\n";
    }
    // Every answer is the one message "return": a client that looks the
    // Body's child up as a message name finds it (Node's soap does).
    out_ += "  <wsdl:message name=\"return\">\n";
    out_ += "    <wsdl:part name=\"return\" element=\"return\"/>\n";
    out_ += "  </wsdl:message>\n";

    out_ += "  <wsdl:portType name=\"" + name + "\">\n";
    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const std::string op = pt_.operations[i].name;
      const std::string idx = std::to_string(i);
      out_ += "    <wsdl:operation name=\"" + op + "\">\n";
      out_ += "      <wsdl:input message=\"" + op + idx + "Request\"/>\n";
      out_ += "      <wsdl:output message=\"return\"/>\n";
      out_ += "    </wsdl:operation>\n";
    }
    out_ += "  </wsdl:portType>\n";

    out_ += "  <wsdl:binding name=\"" + name + "binding\" type=\"" + name + "\">\n";
    out_ +=
        "    <soap:binding style=\"document\" "
        "transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
    for (const Operation& op : pt_.operations) {
      out_ += "    <wsdl:operation name=\"" + std::string(op.name) + "\">\n";
      out_ += "      <soap:operation soapAction=\"" + pt_.soap_action(op.name) +
              "\" style=\"document\"/>\n";
      out_ += "      <wsdl:input><soap:body use=\"literal\"/></wsdl:input>\n";
      out_ += "      <wsdl:output><soap:body use=\"literal\"/></wsdl:output>\n";
      out_ += "    </wsdl:operation>\n";
    }
    out_ += "  </wsdl:binding>\n";

    out_ += "  <wsdl:service name=\"" + name + "service\">\n";
    out_ += "    <wsdl:port name=\"" + name + "Port\" binding=\"" + name + "binding\">\n";
    out_ += "      <soap:address location=\"";
    append_xml_escaped(out_, address_);
    out_ += "\"/>\n";
    out_ += "    </wsdl:port>\n";
    out_ += "  </wsdl:service>\n";
    out_ += "</wsdl:definitions>\n";
    return std::move(out_);
  }

 private:
  // The QName of the type that every source fits: the one type they share,
  // or a new type `name` in the schema without namespace.
  std::string TypeFor(const std::vector<Source>& sources, const std::string& name) {
    const Source& first = sources.front();
    if (std::all_of(sources.begin(), sources.end(), [&](const Source& s) { return s == first; }))
      return Imported(first.cls->unit,
                      first.array ? ArrayName(*first.cls) : std::string(first.cls->name));
    std::string type = "      <xs:complexType name=\"" + name + "\">\n        <xs:sequence>\n";
    for (const Member& m : MergeMembers(sources, name)) {
      std::string member_type;
      if (m.kind == Kind::Object)
        member_type = TypeFor(m.sources, name + "_" + m.name);
      else if (m.kind == Kind::Enum)
        member_type = Imported(m.enumeration->unit, m.enumeration->name);
      else
        member_type = XsdType(m.kind);
      type += "          <xs:element name=\"" + m.name + "\" type=\"" + member_type +
              "\" minOccurs=\"0\"" + (m.repeated ? " maxOccurs=\"unbounded\"" : "") + "/>\n";
    }
    type += "        </xs:sequence>\n      </xs:complexType>\n";
    merged_types_ += type;
    return name;
  }

  void WriteOperationElements() {
    // JAXB names Java properties after the members with their underscores
    // dropped, which makes "peso_bruto" and "PesoBruto" of one class
    // collide; keeping the underscores keeps every class generable.
    out_ += "    <xs:schema targetNamespace=\"" + pt_.namespace_uri() +
            "\" xmlns:jaxb=\"http://java.sun.com/xml/ns/jaxb\" jaxb:version=\"2.1\">\n";
    out_ +=
        "      <xs:annotation><xs:appinfo>"
        "<jaxb:globalBindings underscoreBinding=\"asCharInWord\"/>"
        "</xs:appinfo></xs:annotation>\n";
    std::vector<std::string> imports;
    for (const Operation& op : pt_.operations)
      for (const Param& p : op.params)
        if (p.kind == Kind::Enum) {
          const std::string ns = UnitNamespace(p.enumeration()->unit);
          if (std::find(imports.begin(), imports.end(), ns) == imports.end()) {
            imports.push_back(ns);
            out_ += "      <xs:import namespace=\"" + ns + "\"/>\n";
          }
        }
    for (const Operation& op : pt_.operations) {
      out_ += "      <xs:element name=\"" + std::string(op.name) + "\">\n";
      out_ += "        <xs:complexType>\n          <xs:sequence>\n";
      for (const Param& p : op.params)
        out_ += "            <xs:element name=\"" + std::string(p.name) + "\" type=\"" +
                types_.TypeOf(p) + "\"/>\n";
      out_ += "          </xs:sequence>\n        </xs:complexType>\n";
      out_ += "      </xs:element>\n";
    }
    out_ += "    </xs:schema>\n";
  }

  // The answer's "return" and the merged types, in no namespace.
  // "qk." and the port type's name in lower case, without its "QK_".
  std::string JavaPackage() const {
    std::string name = pt_.name;
    if (name.size() > 3 && (name.compare(0, 3, "QK_") == 0)) name.erase(0, 3);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return "qk." + name;
  }

  void WriteReturnSchema() {
    // The schema without a namespace gets its Java package here (the same as
    // the port's): wsimport derives the others from their namespaces.
    out_ += "    <xs:schema xmlns:jaxb=\"http://java.sun.com/xml/ns/jaxb\" jaxb:version=\"2.1\">\n";
    out_ += "      <xs:annotation><xs:appinfo><jaxb:schemaBindings><jaxb:package name=\"" +
            JavaPackage() + "\"/></jaxb:schemaBindings></xs:appinfo></xs:annotation>\n";
    for (const std::string& ns : imports_) out_ += "      <xs:import namespace=\"" + ns + "\"/>\n";
    if (!return_type_.empty())
      out_ += "      <xs:element name=\"return\" type=\"" + return_type_ + "\"/>\n";
    out_ += merged_types_;
    out_ += "    </xs:schema>\n";
  }

  // The QName of a type of `unit`, imported into the return schema.
  std::string Imported(const char* unit, const std::string& local) {
    const std::string ns = UnitNamespace(unit);
    if (std::find(imports_.begin(), imports_.end(), ns) == imports_.end()) imports_.push_back(ns);
    return types_.Prefix(unit) + ":" + local;
  }

  const PortType& pt_;
  std::string_view address_;
  WsdlTypes types_;
  std::string return_type_;
  std::string merged_types_;
  std::vector<std::string> imports_;  // of the return schema
  std::string out_;
};

}  // namespace

std::string WriteDocumentWsdl(const PortType& port_type, std::string_view address) {
  return DocumentWsdlWriter(port_type, address).Write();
}

}  // namespace qk::host
