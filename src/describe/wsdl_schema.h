// The XML Schema part of a WSDL document: the wire classes, array types and
// enumerations one port type uses, one schema per declaring-unit namespace.
// Both descriptions of a port type (RPC/encoded and document/literal) write
// their types through this, so they cannot disagree about a class.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contract/operation.h"

namespace qk::host {

// "xs:int" … for a scalar kind.
const char* XsdType(Kind kind);
// The array type of `element`: its declared name, or "ArrayOf" + class name.
std::string ArrayName(const WireClass& element);
// "urn:" + unit.
std::string UnitNamespace(const char* unit);

// The types one document uses, grouped by the namespace of their declaring
// unit, in the order they are first met; each namespace has the prefix "nsN"
// (N from 1, in that order).
class WsdlTypes {
 public:
  // Adds the types of every parameter and result of `pt`.
  void AddPortType(const PortType& pt);
  void AddParam(const Param& p);
  void AddClass(const WireClass& cls);
  void AddArray(const WireClass& element);
  void AddEnum(const EnumType& e);

  // "nsN" of a unit's namespace (adds the namespace when it is new).
  std::string Prefix(const char* unit);
  // "nsN:Name" of a property's or parameter's type, or "xs:…" for a scalar.
  std::string TypeOf(const Property& p);
  std::string TypeOf(const Param& p);

  // ` xmlns:nsN="urn:…"` for every namespace met.
  void AppendNamespaceDeclarations(std::string& out);
  // One `<xs:schema>` per namespace, indented by four blanks: in the order
  // met, or with `imports_first` each after the ones it imports (a reader
  // that resolves imports as it goes then finds every type).
  void AppendSchemas(std::string& out, bool imports_first = false);

 private:
  struct Schema {
    std::string ns;
    std::vector<const WireClass*> classes;
    std::vector<const WireClass*> arrays;  // by element class
    std::vector<const EnumType*> enums;
    std::vector<std::string> imports;
  };
  Schema& schema(const char* unit);
  void Refer(Schema& from, const char* unit);

  std::map<std::string, size_t> prefix_;
  std::deque<Schema> schemas_;  // references stay valid while it grows
  std::set<std::string> seen_;
};

}  // namespace qk::host
