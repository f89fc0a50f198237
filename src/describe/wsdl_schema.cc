/*
 * Gathers every type a port type uses and writes them as XML Schema, one schema per "urn:"+unit
 * namespace. AddPortType walks parameters and results; AddClass recurses through object, array and
 * enum properties; seen_ makes each type appear only once. schema() gives each namespace its "nsN"
 * prefix the first time it is met, and Refer records which other namespaces a schema imports.
 * Every Add call must come before the Append calls, so that all prefixes and imports are settled
 * by the time they are written.
 */
#include "describe/wsdl_schema.h"

#include <functional>

#include "contract/response_writer.h"

namespace qk::host {

// Object, Array and Enum fall to xs:anyType here; both TypeOf overloads handle enums first, and
// the Property one also handles objects and arrays.
const char* XsdType(Kind kind) {
  switch (kind) {
    case Kind::Int:
      return "xs:int";
    case Kind::Double:
      return "xs:double";
    case Kind::String:
      return "xs:string";
    case Kind::Boolean:
      return "xs:boolean";
    case Kind::DateTime:
      return "xs:dateTime";
    default:
      return "xs:anyType";
  }
}

std::string ArrayName(const WireClass& element) {
  // array_name is a C string: an empty one falls back to "ArrayOf" + the class name, while
  // TItemB's declared "TArrayItemB" is kept.
  return *element.array_name ? element.array_name : std::string("ArrayOf") + element.name;
}

std::string UnitNamespace(const char* unit) { return std::string("urn:") + unit; }

// op.result is called only when it is set; an operation without a result adds only its parameters'
// types.
void WsdlTypes::AddPortType(const PortType& pt) {
  for (const Operation& op : pt.operations) {
    for (const Param& p : op.params) AddParam(p);
    if (op.result) AddClass(*op.result());
  }
}

// Scalar parameters map to built-in xs types and need no declaration.
void WsdlTypes::AddParam(const Param& p) {
  if (p.kind == Kind::Enum) AddEnum(*p.enumeration());
}

void WsdlTypes::AddClass(const WireClass& cls) {
  // The class is marked seen before its properties are visited, so a class that reaches itself
  // through a property stops here instead of recursing forever.
  if (!seen_.insert(UnitNamespace(cls.unit) + "|" + cls.name).second) return;
  // The class's namespace is registered before its members' namespaces, so it gets the lower "nsN"
  // number.
  Schema& s = schema(cls.unit);
  s.classes.push_back(&cls);
  for (const Property& p : cls.properties) {
    switch (p.kind) {
      case Kind::Object:
        // The import goes into the schema of the referring class, because its element's type names
        // a type from that other unit.
        Refer(s, p.cls()->unit);
        AddClass(*p.cls());
        break;
      case Kind::Array:
        // The array type is declared in its element's unit (AddArray), so that unit is the one
        // imported.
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

void WsdlTypes::AddArray(const WireClass& element) {
  // The key uses the array's name, so TItemB's array ("urn:uItemB|TArrayItemB") and TItemB itself
  // ("urn:uItemB|TItemB") are recorded separately.
  if (!seen_.insert(UnitNamespace(element.unit) + "|" + ArrayName(element)).second) return;
  schema(element.unit).arrays.push_back(&element);
  // Also declares the element class, which the array's "item" element refers to.
  AddClass(element);
}

void WsdlTypes::AddEnum(const EnumType& e) {
  if (!seen_.insert(UnitNamespace(e.unit) + "|" + e.name).second) return;
  schema(e.unit).enums.push_back(&e);
}

std::string WsdlTypes::Prefix(const char* unit) {
  // Called for its effect: it creates the namespace and its prefix when they are new.
  schema(unit);
  return "ns" + std::to_string(prefix_.at(UnitNamespace(unit)));
}

std::string WsdlTypes::TypeOf(const Property& p) {
  switch (p.kind) {
    case Kind::Object:
      return Prefix(p.cls()->unit) + ":" + p.cls()->name;
    case Kind::Array:
      return Prefix(p.cls()->unit) + ":" + ArrayName(*p.cls());
    case Kind::Enum:
      return Prefix(p.enumeration()->unit) + ":" + p.enumeration()->name;
    default:
      return XsdType(p.kind);
  }
}

std::string WsdlTypes::TypeOf(const Param& p) {
  // For parameters, only enumerations get a declared type.
  if (p.kind == Kind::Enum) return Prefix(p.enumeration()->unit) + ":" + p.enumeration()->name;
  return XsdType(p.kind);
}

void WsdlTypes::AppendNamespaceDeclarations(std::string& out) {
  for (const Schema& s : schemas_) {
    // Prefix adds "urn:" again and finds the same prefix_ entry, so this adds no namespace.
    out += " xmlns:" + Prefix(s.ns.c_str() + 4) + "=\"";  // the unit after "urn:"
    append_xml_escaped(out, s.ns);
    out += "\"";
  }
}

void WsdlTypes::AppendSchemas(std::string& out, bool imports_first) {
  std::vector<const Schema*> order;
  for (const Schema& s : schemas_) order.push_back(&s);
  if (imports_first) {
    // Depth first over the imports; a cycle (none among the service's
    // units) keeps the order met.
    std::vector<const Schema*> sorted;
    std::set<std::string> done;
    std::function<void(const Schema&)> visit = [&](const Schema& s) {
      // A schema is marked done before its imports are visited, so an import cycle ends here.
      if (!done.insert(s.ns).second) return;
      for (const std::string& i : s.imports)
        for (const Schema& t : schemas_)
          if (t.ns == i) visit(t);
      sorted.push_back(&s);
    };
    for (const Schema* s : order) visit(*s);
    order = sorted;
  }
  for (const Schema* schema : order) {
    const Schema& s = *schema;
    // Every class member gets minOccurs="0", so any member may be absent.
    out += "    <xs:schema targetNamespace=\"" + s.ns + "\">\n";
    for (const std::string& i : s.imports) out += "      <xs:import namespace=\"" + i + "\"/>\n";
    for (const WireClass* c : s.classes) {
      out += "      <xs:complexType name=\"" + std::string(c->name) + "\">\n";
      out += "        <xs:sequence>\n";
      for (const Property& p : c->properties)
        out += "          <xs:element name=\"" + std::string(p.name) + "\" type=\"" + TypeOf(p) +
               "\" minOccurs=\"0\"/>\n";
      out += "        </xs:sequence>\n";
      out += "      </xs:complexType>\n";
    }
    // An array type is a sequence of "item" elements of its element class, with no bound on their
    // count.
    for (const WireClass* e : s.arrays) {
      out += "      <xs:complexType name=\"" + ArrayName(*e) + "\">\n";
      out += "        <xs:sequence>\n";
      out += "          <xs:element name=\"item\" type=\"" + Prefix(e->unit) + ":" + e->name +
             "\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>\n";
      out += "        </xs:sequence>\n";
      out += "      </xs:complexType>\n";
    }
    for (const EnumType* e : s.enums) {
      out += "      <xs:simpleType name=\"" + std::string(e->name) + "\">\n";
      out += "        <xs:restriction base=\"xs:string\">\n";
      for (const char* id : e->identifiers)
        out += "          <xs:enumeration value=\"" + std::string(id) + "\"/>\n";
      out += "        </xs:restriction>\n";
      out += "      </xs:simpleType>\n";
    }
    out += "    </xs:schema>\n";
  }
}

WsdlTypes::Schema& WsdlTypes::schema(const char* unit) {
  const std::string ns = UnitNamespace(unit);
  // The prefix number is computed before the insert: the first namespace gets 1, the second 2. An
  // existing namespace keeps its number.
  auto [it, added] = prefix_.emplace(ns, prefix_.size() + 1);
  if (added) schemas_.push_back(Schema{ns, {}, {}, {}, {}});
  // The schema is found by its namespace in both cases, whether it was just added or already
  // present.
  for (Schema& s : schemas_)
    if (s.ns == ns) return s;
  return schemas_.back();  // not reached
}

void WsdlTypes::Refer(Schema& from, const char* unit) {
  const std::string ns = UnitNamespace(unit);
  // A schema never imports its own namespace, and the loop below keeps each import once.
  if (ns == from.ns) return;
  for (const std::string& i : from.imports)
    if (i == ns) return;
  from.imports.push_back(ns);
}

}  // namespace qk::host
