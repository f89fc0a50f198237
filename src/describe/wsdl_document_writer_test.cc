/*
 * Tests WriteDocumentWsdl by parsing each document it writes with pugixml and checking the
 * binding, the messages and the schema types. DocumentWsdl holds the text and its parse together,
 * and it turns each QName into "{namespace}local" by looking up the prefix where the QName is
 * written, so checks do not depend on which prefixes the writer picks. The wire classes declared
 * here are fixtures: two result classes whose "Dados" must be merged into one type, and two
 * classes that cannot share a type with TItemB.
 */
#include "describe/wsdl_document_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "contract/testing/test_port_types.h"
#include "service/port_types.h"

namespace qk {

// Result classes that answer differently shaped data under one name, to
// merge; and two that cannot share a type.
struct TItemA {
  int32_t codigo = 0;
  std::string nome;
};
// Array element for TResultadoB; its "codigo" has the same name and type as TItemA's, and its
// array type gets its own name rather than the "ArrayOf" default.
struct TItemB {
  int32_t codigo = 0;
  double valor = 0;
};
struct TResultadoA {
  TRequisicao StatusRetorno;
  std::optional<TItemA> Dados;
};
struct TResultadoB {
  TRequisicao StatusRetorno;
  std::vector<TItemB> Dados;
};
// Has "codigo" as a string, where TItemB has an int, so the two cannot share one type.
struct TCodigoTexto {
  std::string codigo;
};
// The same members as TItemB, declared in the reverse order.
struct TInvertido {
  double valor = 0;
  int32_t codigo = 0;
};
QK_DECLARE_WIRE_CLASS(TItemA)
QK_DECLARE_WIRE_CLASS(TItemB)
QK_DECLARE_WIRE_CLASS(TResultadoA)
QK_DECLARE_WIRE_CLASS(TResultadoB)
QK_DECLARE_WIRE_CLASS(TCodigoTexto)
QK_DECLARE_WIRE_CLASS(TInvertido)
QK_DEFINE_WIRE_CLASS(TItemA, "uItemA", "", QK_PROP(TItemA, codigo), QK_PROP(TItemA, nome))
QK_DEFINE_WIRE_CLASS(TItemB, "uItemB", "TArrayItemB", QK_PROP(TItemB, codigo),
                     QK_PROP(TItemB, valor))
QK_DEFINE_WIRE_CLASS(TResultadoA, "uResultadoA", "", QK_PROP(TResultadoA, StatusRetorno),
                     QK_PROP(TResultadoA, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoB, "uResultadoB", "", QK_PROP(TResultadoB, StatusRetorno),
                     QK_PROP(TResultadoB, Dados))
QK_DEFINE_WIRE_CLASS(TCodigoTexto, "uItemA", "", QK_PROP(TCodigoTexto, codigo))
QK_DEFINE_WIRE_CLASS(TInvertido, "uItemB", "", QK_PROP(TInvertido, valor),
                     QK_PROP(TInvertido, codigo))

namespace host {
namespace {

// The document of `pt`, parsed.
class DocumentWsdl {
 public:
  // The address is fixed because no check reads it; xml_ is declared before doc_, so it already
  // holds the text when the body parses it.
  explicit DocumentWsdl(const PortType& pt) : xml_(WriteDocumentWsdl(pt, "http://h/soap/X")) {
    // The exception carries the whole text, so a document that is not well formed shows up in the
    // test log.
    if (!doc_.load_string(xml_.c_str())) throw std::runtime_error("not XML: " + xml_);
  }
  // With no match this returns a null node, and pugixml's null node answers every attribute query
  // with an empty value, so a failed check reports an empty string instead of crashing.
  pugi::xml_node Find(const std::string& xpath) const {
    return doc_.select_node(xpath.c_str()).node();
  }
  // "{namespace}local" of a QName attribute, resolved where it is written.
  static std::string Resolve(pugi::xml_node at, const char* qname) {
    // Example: "xs:int" searches upward for "xmlns:xs", while an unprefixed "return" searches for
    // "xmlns". If nothing declares it, the namespace stays empty and the result is "{}return".
    const std::string q = qname;
    const size_t colon = q.find(':');
    const std::string decl = colon == std::string::npos ? "xmlns" : "xmlns:" + q.substr(0, colon);
    std::string ns;
    for (pugi::xml_node n = at; n; n = n.parent())
      if (pugi::xml_attribute a = n.attribute(decl.c_str())) {
        ns = a.value();
        break;
      }
    return "{" + ns + "}" + (colon == std::string::npos ? q : q.substr(colon + 1));
  }
  // "name type [min..max]" of each element of a sequence, types resolved.
  static std::vector<std::string> Members(pugi::xml_node sequence) {
    std::vector<std::string> out;
    for (pugi::xml_node e : sequence.children("xs:element")) {
      std::string line =
          std::string(e.attribute("name").value()) + " " + Resolve(e, e.attribute("type").value());
      if (e.attribute("minOccurs")) line += std::string(" ") + e.attribute("minOccurs").value();
      if (e.attribute("maxOccurs")) line += std::string("..") + e.attribute("maxOccurs").value();
      out.push_back(line);
    }
    return out;
  }
  // The members of the complex type a QName attribute names.
  std::vector<std::string> TypeMembers(pugi::xml_node at, const char* qname) const {
    const std::string type = Resolve(at, qname);
    const size_t close = type.find('}');
    const std::string ns = type.substr(1, close - 1);
    for (pugi::xml_node s : Find("/wsdl:definitions/wsdl:types").children("xs:schema"))
      if (ns == s.attribute("targetNamespace").value())
        if (pugi::xml_node t =
                s.find_child_by_attribute("xs:complexType", "name", type.substr(close + 1).c_str()))
          return Members(t.child("xs:sequence"));
    // A type that is not found becomes a one-line result, so EXPECT_EQ prints which type was
    // missing.
    return {"no type " + type};
  }
  const std::string& xml() const { return xml_; }

 private:
  std::string xml_;
  pugi::xml_document doc_;
};

// Prefix of a resolved XML Schema built-in type, e.g. kXs + "int".
const char* const kXs = "{http://www.w3.org/2001/XMLSchema}";

TEST(DocumentWsdlTest, LiteralBindingOverOperationElementsAndOneReturnElement) {
  const DocumentWsdl wsdl(*testing::TestPortTypes()[0]);
  const pugi::xml_node binding = wsdl.Find("/wsdl:definitions/wsdl:binding");
  EXPECT_STREQ(binding.child("soap:binding").attribute("style").value(), "document");
  std::vector<std::string> actions;
  for (pugi::xml_node op : binding.children("wsdl:operation")) {
    actions.push_back(op.child("soap:operation").attribute("soapAction").value());
    for (const char* dir : {"wsdl:input", "wsdl:output"})
      EXPECT_STREQ(op.child(dir).child("soap:body").attribute("use").value(), "literal");
  }
  // The order of the actions follows the operation table.
  EXPECT_EQ(actions, (std::vector<std::string>{"urn:uQKTesteIntf-QK_Teste#Pesquisar",
                                               "urn:uQKTesteIntf-QK_Teste#Planejado",
                                               "urn:uQKTesteIntf-QK_Teste#Gravar"}));

  // Requests: the operation's element in the port type's namespace, its
  // parameters unqualified and in order.
  const pugi::xml_node request =
      wsdl.Find("/wsdl:definitions/wsdl:message[@name='Pesquisar0Request']/wsdl:part");
  // Resolves the QName at the part itself, so the check holds whichever prefix the writer used for
  // the port type's namespace.
  EXPECT_EQ(DocumentWsdl::Resolve(request, request.attribute("element").value()),
            "{urn:uQKTesteIntf-QK_Teste}Pesquisar");
  const pugi::xml_node schema = wsdl.Find(
      "/wsdl:definitions/wsdl:types/xs:schema[@targetNamespace='urn:uQKTesteIntf-QK_Teste']");
  // With no elementFormDefault the schema default applies, so the parameter elements are
  // unqualified.
  EXPECT_FALSE(schema.attribute("elementFormDefault"));
  EXPECT_EQ(DocumentWsdl::Members(schema.find_child_by_attribute("xs:element", "name", "Pesquisar")
                                      .child("xs:complexType")
                                      .child("xs:sequence")),
            (std::vector<std::string>{std::string("Codigo ") + kXs + "int",
                                      std::string("Nome ") + kXs + "string",
                                      "Tipo {urn:uTiposTeste}ETesteTipo"}));

  // Every answer: the one message "return", the element "return" of no
  // namespace.
  for (pugi::xml_node op : wsdl.Find("/wsdl:definitions/wsdl:portType").children("wsdl:operation"))
    EXPECT_STREQ(op.child("wsdl:output").attribute("message").value(), "return");
  const pugi::xml_node answer =
      wsdl.Find("/wsdl:definitions/wsdl:message[@name='return']/wsdl:part");
  // The empty braces show that no default namespace covers the part, so "return" has no namespace.
  EXPECT_EQ(DocumentWsdl::Resolve(answer, answer.attribute("element").value()), "{}return");
  EXPECT_FALSE(wsdl.Find("/wsdl:definitions").attribute("targetNamespace"));
  const pugi::xml_node ret = wsdl.Find(
      "/wsdl:definitions/wsdl:types/xs:schema[not(@targetNamespace)]/xs:element[@name='return']");
  // On failure, prints the whole document.
  ASSERT_TRUE(ret) << wsdl.xml();
  // Pesquisar answers TResultadoTeste, Gravar a bare TRequisicao: one type
  // that both fit.
  EXPECT_EQ(
      wsdl.TypeMembers(ret, ret.attribute("type").value()),
      (std::vector<std::string>{
          "StatusRetorno {urn:uRequisicao}TRequisicao 0", "Dados {urn:uTesteItem}TArrayTesteItem 0",
          std::string("Codigo ") + kXs + "int 0", std::string("Mensagem ") + kXs + "string 0"}));

  // A port answering one result class returns that class.
  const DocumentWsdl outro(*testing::TestPortTypes()[1]);
  // This port type has a single "return" element, so a search anywhere in the document is enough.
  const pugi::xml_node outro_ret = outro.Find("//xs:element[@name='return']");
  EXPECT_EQ(DocumentWsdl::Resolve(outro_ret, outro_ret.attribute("type").value()),
            "{urn:uResultadoTeste}TResultadoTeste");
}

// TResultadoA's Dados is one TItemA object and TResultadoB's is an array of TItemB, so the merged
// Dados type holds TItemA's members plus an "item" element.
TEST(DocumentWsdlTest, DifferentDataUnderOneNameMergesDownToTheItems) {
  PortType pt{"QK_Misto", "uQKMistoIntf", {}};
  pt.operations.push_back(planned_op<TResultadoA, int32_t>("Um", {"Codigo"}));
  pt.operations.push_back(planned_op<TResultadoB, int32_t>("Lista", {"Codigo"}));
  const DocumentWsdl wsdl(pt);
  // Finds the one "return" element, which is global.
  const pugi::xml_node ret = wsdl.Find("//xs:element[@name='return']");
  // TypeMembers resolves "QK_MistoReturn_Dados", which is unprefixed, against the default
  // namespace in scope; that namespace is empty, so the schema without a target namespace is
  // searched.
  EXPECT_EQ(wsdl.TypeMembers(ret, ret.attribute("type").value()),
            (std::vector<std::string>{"StatusRetorno {urn:uRequisicao}TRequisicao 0",
                                      "Dados {}QK_MistoReturn_Dados 0"}));
  // The single object's members and the array's items side by side.
  EXPECT_EQ(wsdl.TypeMembers(ret, "QK_MistoReturn_Dados"),
            (std::vector<std::string>{std::string("codigo ") + kXs + "int 0",
                                      std::string("nome ") + kXs + "string 0",
                                      "item {urn:uItemB}TItemB 0..unbounded"}));
}

// Each case pairs an operation answering TItemB with a second one whose class conflicts with it;
// the exception message must contain the case's text.
TEST(DocumentWsdlTest, ClassesThatCannotShareATypeAreRefused) {
  struct Case {
    const char* what;
    Operation second;
  } cases[] = {
      {"member codigo has two types", planned_op<TCodigoTexto, int32_t>("B", {"Codigo"})},
      {"members come in different orders", planned_op<TInvertido, int32_t>("B", {"Codigo"})},
  };
  // A new port type for each case, so one case cannot affect the next.
  for (Case& c : cases) {
    PortType pt{"QK_Errado", "uQKErradoIntf", {}};
    pt.operations.push_back(planned_op<TItemB, int32_t>("A", {"Codigo"}));
    // Moved, since the case is not used again after this.
    pt.operations.push_back(std::move(c.second));
    try {
      WriteDocumentWsdl(pt, "http://h/soap/QK_Errado");
      // Reached only when no exception was thrown.
      ADD_FAILURE() << c.what;
    } catch (const std::logic_error& e) {
      // The text is matched inside the message rather than compared whole, so the message can add
      // details.
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

// Runs over every registered port type, so a new one that cannot be described fails here.
TEST(DocumentWsdlTest, EveryPortTypeHasItsDocument) {
  for (const PortType* pt : registered_port_types()) {
    SCOPED_TRACE(pt->name);
    const DocumentWsdl wsdl(*pt);
    EXPECT_TRUE(wsdl.Find("//xs:element[@name='return']"));
    // wsimport cannot derive a Java package from the answer's schema, which
    // has no namespace: the description names one, for the port and for
    // that schema.
    std::string package = std::string("qk.") + (pt->name + 3);
    // Example: the name "QK_Misto" gives "Misto" once its first three characters are dropped, then
    // "qk.Misto", then "qk.misto" after lowering. The cast to unsigned char keeps tolower defined
    // for bytes above 127.
    for (char& c : package) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The bindings elements are matched by local-name() because the test does not fix their
    // prefix.
    EXPECT_TRUE(wsdl.Find("/wsdl:definitions/*[local-name()='bindings']/*[local-name()='package'][@name='" +
                          package + "']"));
    EXPECT_TRUE(wsdl.Find("//xs:schema[not(@targetNamespace)]/xs:annotation/xs:appinfo/"
                          "*[local-name()='schemaBindings']/*[local-name()='package'][@name='" +
                          package + "']"));
    // Each operation needs its own request element with an inline complexType.
    for (const Operation& op : pt->operations)
      EXPECT_TRUE(wsdl.Find(std::string("//xs:element[@name='") + op.name + "']/xs:complexType"))
          << op.name;
  }
}

}  // namespace
}  // namespace host
}  // namespace qk
