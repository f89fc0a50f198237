/*
 * Generates an rpc/encoded WSDL document for one port type. WsdlWriter's constructor walks every
 * operation's parameters and result through TypeSet. TypeSet collects the reachable classes,
 * arrays and enums into one schema per declaring unit's urn namespace, numbers their nsN prefixes
 * in the order they are first met and records cross-schema imports. Write then emits the root
 * element, the schemas, one request/response message pair per operation, the portType, the binding
 * and the service, in that order. Because the root's namespace declarations come from the
 * collected schemas, collection must be complete before Write runs.
 */
#include "host/wsdl_writer.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contract/response_writer.h"

namespace qk::host {
namespace {

// Object, array and enum kinds are resolved by TypeOf before this point; any kind without a branch
// here falls back to xs:anyType.
const char* XsdType(Kind kind) {
  switch (kind) {
    case Kind::Int: return "xs:int";
    case Kind::Double: return "xs:double";
    case Kind::String: return "xs:string";
    case Kind::Boolean: return "xs:boolean";
    case Kind::DateTime: return "xs:dateTime";
    default: return "xs:anyType";
  }
}

// A non-empty array_name wins; otherwise an element class named Order gives ArrayOfOrder.
std::string ArrayName(const WireClass& element) {
  return *element.array_name ? element.array_name : std::string("ArrayOf") + element.name;
}

// A unit name becomes its namespace, for example unit Orders gives urn:Orders, and PrefixOfNs
// relies on this four-character prefix.
std::string Ns(const char* unit) { return std::string("urn:") + unit; }

// The types one port type uses, grouped by the namespace of their declaring
// unit, in the order they are first met.
class TypeSet {
 public:
  // Only enum parameters add a type, because other parameter kinds are written as xs built-ins and
  // need no schema entry.
  void AddParam(const Param& p) {
    if (p.kind == Kind::Enum) AddEnum(*p.enumeration());
  }
  void AddClass(const WireClass& cls) {
    // The key joins namespace and name, so same-named types in different units stay distinct, and
    // classes that refer to each other stop recursing at the second visit.
    if (!seen_.insert(Ns(cls.unit) + "|" + cls.name).second) return;
    Schema& s = schema(cls.unit);
    // The class is pushed before its properties recurse, so within one schema a class comes before
    // the classes it uses.
    s.classes.push_back(&cls);
    // Each property type declared in another unit becomes an import of this schema before that
    // type is collected into its own schema.
    for (const Property& p : cls.properties) {
      switch (p.kind) {
        case Kind::Object:
          Refer(s, p.cls()->unit);
          AddClass(*p.cls());
          break;
        case Kind::Array:
          Refer(s, p.cls()->unit);
          AddArray(*p.cls());
          break;
        case Kind::Enum:
          Refer(s, p.enumeration()->unit);
          AddEnum(*p.enumeration());
          break;
        default:
          break;
      }
    }
  }
  void AddArray(const WireClass& element) {
    // Arrays are keyed by their array name, which is separate from the element class key, so
    // registering an array also registers its element class exactly once.
    if (!seen_.insert(Ns(element.unit) + "|" + ArrayName(element)).second) return;
    schema(element.unit).arrays.push_back(&element);
    AddClass(element);
  }
  void AddEnum(const EnumType& e) {
    if (!seen_.insert(Ns(e.unit) + "|" + e.name).second) return;
    schema(e.unit).enums.push_back(&e);
  }

  // "nsN" of a unit's namespace.
  std::string Prefix(const char* unit) {
    // This call is made for its side effect: it creates the schema and prefix for a unit not seen
    // yet, so at() below always finds the key.
    schema(unit);
    return "ns" + std::to_string(prefix_.at(Ns(unit)));
  }

  struct Schema {
    std::string ns;
    std::vector<const WireClass*> classes;
    std::vector<const WireClass*> arrays;  // by element class
    std::vector<const EnumType*> enums;
    std::vector<std::string> imports;
  };
  const std::deque<Schema>& schemas() const { return schemas_; }

 private:
  Schema& schema(const char* unit) {
    const std::string ns = Ns(unit);
    // The next number is the map size plus one, so the first namespace gets ns1 and the second
    // ns2, matching the order of schemas_.
    auto [it, added] = prefix_.emplace(ns, prefix_.size() + 1);
    if (added) schemas_.push_back(Schema{ns, {}, {}, {}, {}});
    for (Schema& s : schemas_)
      if (s.ns == ns) return s;
    return schemas_.back();  // not reached
  }
  void Refer(Schema& from, const char* unit) {
    const std::string ns = Ns(unit);
    if (ns == from.ns) return;
    for (const std::string& i : from.imports)
      if (i == ns) return;
    from.imports.push_back(ns);
  }

  std::map<std::string, size_t> prefix_;
  std::deque<Schema> schemas_;  // references stay valid while it grows
  std::set<std::string> seen_;
};

class WsdlWriter {
 public:
  // Results contribute their whole class graph, while parameters contribute only enums.
  WsdlWriter(const PortType& pt, std::string_view address) : pt_(pt), address_(address) {
    for (const Operation& op : pt.operations) {
      for (const Param& p : op.params) types_.AddParam(p);
      if (op.result) types_.AddClass(*op.result());
    }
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
    const std::deque<TypeSet::Schema>& schemas = types_.schemas();
    for (const TypeSet::Schema& s : schemas) {
      // Each schema namespace is declared on the root with its nsN prefix, so TypeOf's qualified
      // names resolve anywhere in the document.
      out_ += " xmlns:" + PrefixOfNs(s.ns) + "=\"";
      append_xml_escaped(out_, s.ns);
      out_ += "\"";
    }
    // The definitions element is named after the port type plus "service", for example Orders
    // gives Ordersservice, the same name the service element uses.
    out_ += " name=\"" + name + "service\" targetNamespace=\"";
    out_ += kWsdlTargetNamespace;
    out_ += "\">\n";

    WriteTypes(schemas);
    WriteMessages();

    out_ += "  <portType name=\"" + name + "\">\n";
    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const Operation& op = pt_.operations[i];
      // Message names append the operation's index, so repeated operation names still get distinct
      // messages. For example, the third operation Get refers to Get2Request and Get2Response.
      const std::string idx = std::to_string(i);
      out_ += "    <operation name=\"" + std::string(op.name) + "\">\n";
      out_ += "      <input message=\"tns:" + std::string(op.name) + idx + "Request\"/>\n";
      out_ += "      <output message=\"tns:" + std::string(op.name) + idx + "Response\"/>\n";
      out_ += "    </operation>\n";
    }
    out_ += "  </portType>\n";

    // All operations share one encoded body description whose namespace is the port type's URI.
    const std::string body = "<soap:body use=\"encoded\" "
                             "encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                             "namespace=\"" + ns + "\"/>";
    out_ += "  <binding name=\"" + name + "binding\" type=\"tns:" + name + "\">\n";
    out_ += "    <soap:binding style=\"rpc\" transport=\"http://schemas.xmlsoap.org/soap/http\"/>\n";
    for (const Operation& op : pt_.operations) {
      out_ += "    <operation name=\"" + std::string(op.name) + "\">\n";
      // The soapAction is the port type namespace, a '#' and the operation name.
      out_ += "      <soap:operation soapAction=\"" + ns + "#" + op.name + "\" style=\"rpc\"/>\n";
      out_ += "      <input>" + body + "</input>\n";
      out_ += "      <output>" + body + "</output>\n";
      out_ += "    </operation>\n";
    }
    out_ += "  </binding>\n";

    out_ += "  <service name=\"" + name + "service\">\n";
    out_ += "    <port name=\"" + name + "Port\" binding=\"tns:" + name + "binding\">\n";
    out_ += "      <soap:address location=\"";
    append_xml_escaped(out_, address_);
    out_ += "\"/>\n";
    out_ += "    </port>\n";
    out_ += "  </service>\n";
    out_ += "</definitions>\n";
    // out_ is moved out, and WriteWsdl builds a fresh writer for every document.
    return std::move(out_);
  }

 private:
  std::string PrefixOfNs(const std::string& ns) {
    // Stripping the four characters of "urn:" recovers the unit name that Ns was given, so Prefix
    // finds the existing entry.
    return types_.Prefix(ns.c_str() + 4);  // after "urn:"
  }

  // Object, array and enum properties are qualified with the prefix of their own declaring unit,
  // not the holding class's unit, which matches the imports Refer recorded.
  std::string TypeOf(const Property& p) {
    switch (p.kind) {
      case Kind::Object: return types_.Prefix(p.cls()->unit) + ":" + p.cls()->name;
      case Kind::Array: return types_.Prefix(p.cls()->unit) + ":" + ArrayName(*p.cls());
      case Kind::Enum: return types_.Prefix(p.enumeration()->unit) + ":" + p.enumeration()->name;
      default: return XsdType(p.kind);
    }
  }
  std::string TypeOf(const Param& p) {
    if (p.kind == Kind::Enum)
      return types_.Prefix(p.enumeration()->unit) + ":" + p.enumeration()->name;
    return XsdType(p.kind);
  }

  void WriteTypes(const std::deque<TypeSet::Schema>& schemas) {
    out_ += "  <types>\n";
    for (const TypeSet::Schema& s : schemas) {
      out_ += "    <xs:schema targetNamespace=\"" + s.ns + "\">\n";
      for (const std::string& i : s.imports) out_ += "      <xs:import namespace=\"" + i + "\"/>\n";
      for (const WireClass* c : s.classes) {
        out_ += "      <xs:complexType name=\"" + std::string(c->name) + "\">\n";
        out_ += "        <xs:sequence>\n";
        for (const Property& p : c->properties)
          out_ += "          <xs:element name=\"" + std::string(p.name) + "\" type=\"" + TypeOf(p) +
                  "\" minOccurs=\"0\"/>\n";
        out_ += "        </xs:sequence>\n";
        out_ += "      </xs:complexType>\n";
      }
      for (const WireClass* e : s.arrays) {
        out_ += "      <xs:complexType name=\"" + ArrayName(*e) + "\">\n";
        out_ += "        <xs:sequence>\n";
        // An array type holds any number of elements named item, each typed by the element class.
        out_ += "          <xs:element name=\"item\" type=\"" + types_.Prefix(e->unit) + ":" +
                e->name + "\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n";
        out_ += "        </xs:sequence>\n";
        out_ += "      </xs:complexType>\n";
      }
      for (const EnumType* e : s.enums) {
        out_ += "      <xs:simpleType name=\"" + std::string(e->name) + "\">\n";
        // Enums are written as string restrictions that list their identifiers as the allowed
        // values.
        out_ += "        <xs:restriction base=\"xs:string\">\n";
        for (const char* id : e->identifiers)
          out_ += "          <xs:enumeration value=\"" + std::string(id) + "\"/>\n";
        out_ += "        </xs:restriction>\n";
        out_ += "      </xs:simpleType>\n";
      }
      out_ += "    </xs:schema>\n";
    }
    out_ += "  </types>\n";
  }

  void WriteMessages() {
    for (size_t i = 0; i < pt_.operations.size(); ++i) {
      const Operation& op = pt_.operations[i];
      const std::string base = std::string(op.name) + std::to_string(i);
      out_ += "  <message name=\"" + base + "Request\">\n";
      // A request message has one part per parameter, in declaration order.
      for (const Param& p : op.params)
        out_ += "    <part name=\"" + std::string(p.name) + "\" type=\"" + TypeOf(p) + "\"/>\n";
      out_ += "  </message>\n";
      // The answer has no wrapper around "return": a client taking the Body's
      // first child as the call's wrapper reads its children as these parts.
      out_ += "  <message name=\"" + base + "Response\">\n";
      // An operation without a result gets an empty response message.
      if (op.result)
        for (const Property& p : op.result()->properties)
          out_ += "    <part name=\"" + std::string(p.name) + "\" type=\"" + TypeOf(p) + "\"/>\n";
      out_ += "  </message>\n";
    }
  }

  const PortType& pt_;
  std::string_view address_;
  TypeSet types_;
  std::string out_;
};

}  // namespace

// A writer is built per call, so no type or prefix state is shared between documents.
std::string WriteWsdl(const PortType& port_type, std::string_view address) {
  return WsdlWriter(port_type, address).Write();
}

}  // namespace qk::host
