/*
 * Checks the WSDL that WriteWsdl produces for the first test port type by parsing it with pugixml
 * and querying its names, binding, messages and schemas. The fixture writes and parses the
 * document once per test and keeps the text in xml_, so every failed assertion can print it. Its
 * helpers turn prefixed names into "{namespace}local" form, so the expectations hold whichever
 * prefixes the writer declares on the root. A separate test, without the fixture, checks that the
 * service address is escaped inside the location attribute.
 */
#include "describe/wsdl_writer.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "contract/testing/test_port_types.h"

namespace qk::host {
namespace {

class WsdlTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a document that
  // did not parse or lacks a definitions root.
  void SetUp() override {
    const PortType& teste = *testing::TestPortTypes()[0];
    xml_ = WriteWsdl(teste, "http://h/cgi-bin/x/soap/QK_Teste");
    // Streaming xml_ into the failure shows the whole generated text when it is not well-formed
    // XML.
    ASSERT_TRUE(doc_.load_string(xml_.c_str())) << xml_;
    root_ = doc_.child("definitions");
    ASSERT_TRUE(root_) << xml_;
  }

  // "{namespace}local" of a prefixed name, as declared on the root.
  std::string Resolve(const char* qname) const {
    // Example: "p:TArrayTesteItem" with xmlns:p="urn:uTesteItem" on the root gives
    // "{urn:uTesteItem}TArrayTesteItem". A name with no colon is taken whole as both prefix and
    // local part, and an undeclared prefix yields "{}" before the local part.
    const std::string q = qname;
    const size_t colon = q.find(':');
    const std::string prefix = q.substr(0, colon);
    const std::string xmlns = "xmlns:" + prefix;
    std::string resolved = "{";
    resolved += root_.attribute(xmlns.c_str()).value();
    resolved += "}";
    return resolved + q.substr(colon + 1);
  }

  // A path that matches nothing gives a null node, whose children are empty, so Parts on it
  // returns an empty vector and the comparison fails instead of stopping.
  pugi::xml_node Find(const char* xpath) const { return doc_.select_node(xpath).node(); }

  // "name type" of each child `tag` of `parent`, types resolved.
  std::vector<std::string> Parts(pugi::xml_node parent, const char* tag) const {
    // Entries keep document order, so the expectations also check the order of parts and elements.
    std::vector<std::string> out;
    for (pugi::xml_node n : parent.children(tag))
      out.push_back(std::string(n.attribute("name").value()) + " " +
                    Resolve(n.attribute("type").value()));
    return out;
  }

  pugi::xml_node Schema(const std::string& ns) const {
    // Answers the first schema under types whose targetNamespace equals `ns`, or an empty node
    // when there is none.
    for (pugi::xml_node s : root_.child("types").children("xs:schema"))
      if (ns == s.attribute("targetNamespace").value()) return s;
    return {};
  }

  // Kept alongside the parsed tree for failure messages and for raw substring checks such as the
  // absence of soapenc:Array.
  std::string xml_;
  pugi::xml_document doc_;
  pugi::xml_node root_;
};

// Every name is derived from the port type name QK_Teste: the definitions and service take the
// suffix "service", the binding "binding" and the port "Port", while the port type keeps the name
// itself.
TEST_F(WsdlTest, ConventionalNames) {
  EXPECT_STREQ(root_.attribute("name").value(), "QK_Testeservice");
  EXPECT_STREQ(root_.attribute("targetNamespace").value(), "http://tempuri.org/");
  EXPECT_STREQ(root_.child("portType").attribute("name").value(), "QK_Teste");
  const pugi::xml_node binding = root_.child("binding");
  EXPECT_STREQ(binding.attribute("name").value(), "QK_Testebinding");
  EXPECT_EQ(Resolve(binding.attribute("type").value()), "{http://tempuri.org/}QK_Teste");
  const pugi::xml_node port = root_.child("service").child("port");
  EXPECT_STREQ(root_.child("service").attribute("name").value(), "QK_Testeservice");
  EXPECT_STREQ(port.attribute("name").value(), "QK_TestePort");
  EXPECT_EQ(Resolve(port.attribute("binding").value()), "{http://tempuri.org/}QK_Testebinding");
  EXPECT_STREQ(port.child("soap:address").attribute("location").value(),
               "http://h/cgi-bin/x/soap/QK_Teste");
  // Messages are numbered by the operation's position in the port type.
  std::vector<std::string> messages;
  // The numeral is the operation's index, so Pesquisar, Planejado and Gravar get 0, 1 and 2, each
  // with a Request and then a Response message.
  for (pugi::xml_node m : root_.children("message")) messages.push_back(m.attribute("name").value());
  EXPECT_EQ(messages,
            (std::vector<std::string>{"Pesquisar0Request", "Pesquisar0Response", "Planejado1Request",
                                      "Planejado1Response", "Gravar2Request", "Gravar2Response"}));
}

// Each soapAction is the body namespace, "#", and the operation name, listed in the binding's
// operation order.
TEST_F(WsdlTest, RpcEncodedBindingWithDerivedSoapActions) {
  const pugi::xml_node binding = root_.child("binding");
  EXPECT_STREQ(binding.child("soap:binding").attribute("style").value(), "rpc");
  std::vector<std::string> actions;
  for (pugi::xml_node op : binding.children("operation")) {
    actions.push_back(op.child("soap:operation").attribute("soapAction").value());
    // Both directions of every operation must carry the same encoded use, SOAP encoding style and
    // namespace.
    for (const char* dir : {"input", "output"}) {
      const pugi::xml_node body = op.child(dir).child("soap:body");
      EXPECT_STREQ(body.attribute("use").value(), "encoded");
      EXPECT_STREQ(body.attribute("encodingStyle").value(),
                   "http://schemas.xmlsoap.org/soap/encoding/");
      EXPECT_STREQ(body.attribute("namespace").value(), "urn:uQKTesteIntf-QK_Teste");
    }
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"urn:uQKTesteIntf-QK_Teste#Pesquisar",
                                               "urn:uQKTesteIntf-QK_Teste#Planejado",
                                               "urn:uQKTesteIntf-QK_Teste#Gravar"}));
}

// Request parts are the operation's parameters; response parts are the properties of its result
// type, which the next test shows as the sequence of TResultadoTeste.
TEST_F(WsdlTest, OutputPartsAreTheResultsProperties) {
  EXPECT_EQ(Parts(Find("/definitions/message[@name='Pesquisar0Request']"), "part"),
            (std::vector<std::string>{"Codigo {http://www.w3.org/2001/XMLSchema}int",
                                      "Nome {http://www.w3.org/2001/XMLSchema}string",
                                      "Tipo {urn:uTiposTeste}ETesteTipo"}));
  EXPECT_EQ(Parts(Find("/definitions/message[@name='Pesquisar0Response']"), "part"),
            (std::vector<std::string>{"StatusRetorno {urn:uRequisicao}TRequisicao",
                                      "Dados {urn:uTesteItem}TArrayTesteItem"}));
  EXPECT_EQ(Parts(Find("/definitions/message[@name='Gravar2Response']"), "part"),
            (std::vector<std::string>{"Codigo {http://www.w3.org/2001/XMLSchema}int",
                                      "Mensagem {http://www.w3.org/2001/XMLSchema}string"}));
}

TEST_F(WsdlTest, OneSchemaPerUnitWithArraysAsItemSequences) {
  std::vector<std::string> namespaces;
  for (pugi::xml_node s : root_.child("types").children("xs:schema"))
    namespaces.push_back(s.attribute("targetNamespace").value());
  // One schema per namespace, in this order; a type lives in its own unit's schema and refers
  // across by namespace, as TResultadoTeste refers to urn:uRequisicao and urn:uTesteItem.
  EXPECT_EQ(namespaces, (std::vector<std::string>{"urn:uTiposTeste", "urn:uResultadoTeste",
                                                  "urn:uRequisicao", "urn:uTesteItem"}));

  const pugi::xml_node result = Schema("urn:uResultadoTeste").find_child_by_attribute(
      "xs:complexType", "name", "TResultadoTeste");
  EXPECT_EQ(Parts(result.child("xs:sequence"), "xs:element"),
            (std::vector<std::string>{"StatusRetorno {urn:uRequisicao}TRequisicao",
                                      "Dados {urn:uTesteItem}TArrayTesteItem"}));

  const pugi::xml_node item_schema = Schema("urn:uTesteItem");
  const pugi::xml_node array =
      item_schema.find_child_by_attribute("xs:complexType", "name", "TArrayTesteItem");
  // An array type is a sequence of one unbounded element named item whose type is the element
  // type, and the text must not mention soapenc:Array at all.
  const pugi::xml_node item = array.child("xs:sequence").child("xs:element");
  EXPECT_STREQ(item.attribute("name").value(), "item");
  EXPECT_STREQ(item.attribute("maxOccurs").value(), "unbounded");
  EXPECT_EQ(Resolve(item.attribute("type").value()), "{urn:uTesteItem}TTesteItem");
  EXPECT_EQ(xml_.find("soapenc:Array"), std::string::npos);

  const pugi::xml_node element =
      item_schema.find_child_by_attribute("xs:complexType", "name", "TTesteItem");
  EXPECT_EQ(Parts(element.child("xs:sequence"), "xs:element"),
            (std::vector<std::string>{"codigo {http://www.w3.org/2001/XMLSchema}int",
                                      "nome {http://www.w3.org/2001/XMLSchema}string",
                                      "tipo {urn:uTiposTeste}ETesteTipo"}));

  // An enumeration becomes a simple type restricting xs:string, with one enumeration value per
  // member in declared order.
  const pugi::xml_node restriction =
      Schema("urn:uTiposTeste").find_child_by_attribute("xs:simpleType", "name", "ETesteTipo")
          .child("xs:restriction");
  EXPECT_EQ(Resolve(restriction.attribute("base").value()),
            "{http://www.w3.org/2001/XMLSchema}string");
  std::vector<std::string> values;
  for (pugi::xml_node v : restriction.children("xs:enumeration"))
    values.push_back(v.attribute("value").value());
  EXPECT_EQ(values, (std::vector<std::string>{"Nenhum", "Fisica", "Juridica"}));
}

// The address carries & and double quotes, which must appear as &amp; and &quot; inside the
// double-quoted location attribute.
TEST(WsdlAddressTest, AddressIsEscaped) {
  const std::string xml =
      WriteWsdl(*testing::TestPortTypes()[1], "http://h/x?a=1&b=\"2\"/soap/QK_Outro");
  EXPECT_NE(xml.find("location=\"http://h/x?a=1&amp;b=&quot;2&quot;/soap/QK_Outro\""),
            std::string::npos);
}

}  // namespace
}  // namespace qk::host
