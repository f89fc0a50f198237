// The operation tables against the published contract: port types, units,
// operations, result classes and the wire classes they reach.
#include "service/port_types.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "base/ascii.h"
#include "contract/operation.h"

namespace qk {
namespace {

// Checks names and units by position, so a change to the registration order fails here. It also
// sums each port type's operations to the expected 39.
TEST(PortTypes, ElevenInRegistrationOrderWithTheirUnits) {
  const std::pair<const char*, const char*> expected[] = {
      {"QK_Produto", "uQKProdutoIntf"},     {"QK_Departamento", "uQKDepartamentoIntf"},
      {"QK_Categoria", "uQKCategoriaIntf"}, {"QK_SubCategoria", "uQKSubCategoriaIntf"},
      {"QK_Secao", "uQKSecaoIntf"},         {"QK_Cliente", "uQKClienteIntf"},
      {"QK_Marca", "uQKMarcaIntf"},         {"QK_Estoque", "uQKEstoqueIntf"},
      {"QK_Preco", "uQKPrecoIntf"},         {"QK_Filial", "uQKFilialIntf"},
      {"QK_Pedido", "uQKPedidoIntf"},
  };
  const auto& ports = registered_port_types();
  ASSERT_EQ(ports.size(), std::size(expected));
  size_t operations = 0;
  for (size_t i = 0; i < ports.size(); ++i) {
    EXPECT_STREQ(ports[i]->name, expected[i].first);
    EXPECT_STREQ(ports[i]->unit, expected[i].second);
    operations += ports[i]->operations.size();
  }
  EXPECT_EQ(operations, 39u);
  // Index 6 is QK_Marca in the table above. The namespace is urn:, the unit, a hyphen and the port
  // name; an action adds # and the operation name.
  EXPECT_EQ(ports[6]->namespace_uri(), "urn:uQKMarcaIntf-QK_Marca");
  EXPECT_EQ(ports[6]->soap_action("Pesquisar"), "urn:uQKMarcaIntf-QK_Marca#Pesquisar");
  EXPECT_EQ(ports[10]->soap_action("InserirCabecalhoPedido"),
            "urn:uQKPedidoIntf-QK_Pedido#InserirCabecalhoPedido");
}

// Operation names must be unique within a port type as exact strings; parameter names must differ
// even when case is ignored.
TEST(PortTypes, NamesAreUniqueAsTheReaderMatchesThem) {
  for (const PortType* port : registered_port_types()) {
    std::set<std::string> ops;
    for (const Operation& op : port->operations) {
      // insert returns false in second for a name already in the set.
      EXPECT_TRUE(ops.insert(op.name).second) << port->name << "." << op.name;
      // Parameters are matched without regard to case: two that differ only
      // in case could never both be read.
      for (size_t i = 0; i < op.params.size(); ++i)
        for (size_t j = i + 1; j < op.params.size(); ++j)
          EXPECT_FALSE(EqualsIgnoreCase(op.params[i].name, op.params[j].name))
              << port->name << "." << op.name << ": " << op.params[i].name;
    }
  }
}

// Every operation has a result class. An implemented one needs both create_result and work, and a
// planned one must have neither, so a half-filled entry fails either way.
TEST(PortTypes, PlannedOperationsAnswerNotImplemented) {
  for (const PortType* port : registered_port_types())
    for (const Operation& op : port->operations) {
      ASSERT_NE(op.result, nullptr) << op.name;
      if (op.implemented) {
        EXPECT_TRUE(op.create_result && op.work) << port->name << "." << op.name;
      } else {
        EXPECT_FALSE(op.create_result || op.work) << port->name << "." << op.name;
      }
    }
}

// Runs in two passes. The first compares the set of result classes reached through all operations
// with the table plus TRequisicao, so a missing or extra class fails. The second checks each
// class's shape.
TEST(PortTypes, EveryResultClassIsReachedWithItsShape) {
  struct ResultShape {
    const char* unit;
    const char* status_name;
    const char* data_class;
    Kind data_kind;
  };
  // Gives, for each result class, its unit, the name of its first property, the class of Dados,
  // and whether Dados is an array or one object. Only TResultadoEstoque calls its first property
  // Requisicao.
  const std::map<std::string, ResultShape> expected = {
      {"TResultadoProduto", {"uResultadoProduto", "StatusRetorno", "TProduto", Kind::Array}},
      {"TResultadoDepartamento",
       {"uResultadoDepartamento", "StatusRetorno", "TDepartamento", Kind::Array}},
      {"TResultadoCategoria", {"uResultadoCategoria", "StatusRetorno", "TCategoria", Kind::Array}},
      {"TResultadoSubCategoria",
       {"uResultadoSubCategoria", "StatusRetorno", "TSubCategoria", Kind::Array}},
      {"TResultadoSecao", {"uResultadoSecao", "StatusRetorno", "TSecao", Kind::Array}},
      {"TResultadoMarca", {"uResultadoMarca", "StatusRetorno", "TMarca", Kind::Array}},
      {"TResultadoEstoque", {"uResultadoEstoque", "Requisicao", "TEstoque", Kind::Array}},
      {"TResultadoPreco", {"uResultadoPreco", "StatusRetorno", "TPreco", Kind::Array}},
      {"TResultadoFilial", {"uResultadoFilial", "StatusRetorno", "TFilial", Kind::Array}},
      {"TResultadoCliente", {"uResultadoCliente", "StatusRetorno", "TCliente", Kind::Array}},
      {"TResultadoSituacaoPedido",
       {"uResultadoSituacaoPedido", "StatusRetorno", "TSituacaoPedido", Kind::Object}},
      {"TResultadoRetornoImportarVendas",
       {"uResultadoRetornoImportarVendas", "StatusRetorno", "TRetornoImportarVendas", Kind::Array}},
      {"TResultadoRetornoMotivoCancelamento",
       {"uResultadoRetornoMotivoCancelamento", "StatusRetorno", "TRetornoMotivoCancelamento",
        Kind::Array}},
      {"TResultadoRetornoPostagem",
       {"uResultadoRetornoPostagem", "StatusRetorno", "TRetornoPostagem", Kind::Object}},
      {"TResultadoRetornoDocEletronico",
       {"uResultadoDocEletroncio", "StatusRetorno", "TRetornoDocEletroncio", Kind::Object}},
  };
  std::set<std::string> reached;
  for (const PortType* port : registered_port_types())
    for (const Operation& op : port->operations) reached.insert(op.result()->name);
  // TRequisicao is some operations' result itself and has no table entry; only its unit is
  // checked.
  std::set<std::string> all{"TRequisicao"};
  for (const auto& [name, shape] : expected) all.insert(name);
  EXPECT_EQ(reached, all);

  for (const PortType* port : registered_port_types())
    for (const Operation& op : port->operations) {
      const WireClass& r = *op.result();
      SCOPED_TRACE(std::string(port->name) + "." + op.name + " -> " + r.name);
      if (std::string(r.name) == "TRequisicao") {
        EXPECT_STREQ(r.unit, "uRequisicao");
        continue;
      }
      // Names outside the table have already failed the set comparison; at() would then throw,
      // which the test reports as a failure.
      const ResultShape& shape = expected.at(r.name);
      EXPECT_STREQ(r.unit, shape.unit);
      // ASSERT ends the test here, so properties[1] is never read from a class with fewer
      // properties.
      ASSERT_EQ(r.properties.size(), 2u);
      EXPECT_STREQ(r.properties[0].name, shape.status_name);
      EXPECT_EQ(r.properties[0].kind, Kind::Object);
      // The first property must be a TRequisicao object, whatever its name.
      EXPECT_STREQ(r.properties[0].cls()->name, "TRequisicao");
      EXPECT_STREQ(r.properties[1].name, "Dados");
      EXPECT_EQ(r.properties[1].kind, shape.data_kind);
      EXPECT_STREQ(r.properties[1].cls()->name, shape.data_class);
    }
}

// Every data class and enumeration a response or request can carry.
TEST(PortTypes, DataClassesAndEnumerationsWithTheirUnits) {
  // An empty array_name goes with the three data classes that the result table carries as
  // Kind::Object.
  struct DataShape {
    const char* unit;
    const char* array_name;
    size_t properties;
  };
  const std::map<std::string, DataShape> expected = {
      {"TProduto", {"uProduto", "TArrayProduto", 37}},
      {"TDepartamento", {"uDepartamento", "TArrayDepartamento", 2}},
      {"TCategoria", {"uCategoria", "TArrayCategoria", 3}},
      {"TSubCategoria", {"uSubCategoria", "TArraySubCategoria", 4}},
      {"TSecao", {"uSecao", "TArraySecao", 3}},
      {"TMarca", {"uMarca", "TArrayMarca", 3}},
      {"TEstoque", {"uEstoque", "TArrayEstoque", 4}},
      {"TPreco", {"uPreco", "TArrayPreco", 4}},
      {"TFilial", {"uFilial", "TArrayFilial", 8}},
      {"TCliente", {"uCliente", "TArrayCliente", 33}},
      {"TSituacaoPedido", {"uSituacaoPedido", "", 8}},
      {"TRetornoImportarVendas", {"uRetornoImportarVendas", "TArrayRetornoImportarVendas", 6}},
      {"TRetornoMotivoCancelamento",
       {"uRetornoMotivoCancelamento", "TArrayRetornoMotivoCancelamento", 6}},
      {"TRetornoPostagem", {"uRetornoPostagem", "", 3}},
      {"TRetornoDocEletroncio", {"uRetornoNFE", "", 5}},
  };
  // Lists each enumeration with its number of identifiers; all must belong to uTiposGlobais.
  const std::map<std::string, size_t> expected_enums = {
      {"ENumTipoPessoa", 3}, {"ENumStatusPedido", 8}, {"ENumTipoRetorno", 2}};

  std::set<std::string> data_seen, enums_seen;
  // Records the name; at() throws for an enumeration missing from the table, which fails the test.
  auto check_enum = [&](const EnumType& e) {
    enums_seen.insert(e.name);
    EXPECT_STREQ(e.unit, "uTiposGlobais") << e.name;
    EXPECT_EQ(e.identifiers.size(), expected_enums.at(e.name)) << e.name;
  };
  for (const PortType* port : registered_port_types())
    for (const Operation& op : port->operations) {
      // Enumerations are found through operation parameters and through the data classes' own
      // properties, one level deep.
      for (const Param& p : op.params)
        if (p.kind == Kind::Enum) check_enum(*p.enumeration());
      const WireClass& r = *op.result();
      // TRequisicao has no Dados and is skipped. For the other classes, Dados is the second
      // property, as the previous test checks.
      if (std::string(r.name) == "TRequisicao") continue;
      const WireClass& data = *r.properties[1].cls();
      // A data class returned by several operations is checked once.
      if (!data_seen.insert(data.name).second) continue;
      SCOPED_TRACE(data.name);
      const DataShape& shape = expected.at(data.name);
      EXPECT_STREQ(data.unit, shape.unit);
      EXPECT_STREQ(data.array_name, shape.array_name);
      // Property counts are exact, for example 37 for TProduto, so any added or removed field
      // fails.
      EXPECT_EQ(data.properties.size(), shape.properties);
      std::set<std::string> names;
      // Property names must be unique within a data class, compared as exact strings.
      for (const Property& p : data.properties) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        if (p.kind == Kind::Enum) check_enum(*p.enumeration());
      }
    }
  // Equal sizes, together with at() rejecting unknown names, mean every table entry was reached
  // and nothing else was.
  EXPECT_EQ(data_seen.size(), expected.size());
  EXPECT_EQ(enums_seen.size(), expected_enums.size());
}

}  // namespace
}  // namespace qk
