// Test-only table (its name ends in _test.cc so that it builds into the unit
// tests, not into the library).
#include "contract/testing/test_port_types.h"

#include <stdexcept>

namespace qk {

// QK_DEFINE_ENUM below lists its wire names in this same order, so keep the two in step when
// changing either.
enum class ETesteTipo { Nenhum, Fisica, Juridica };

struct TTesteItem {
  int32_t codigo = 0;
  std::string nome;
  ETesteTipo tipo = ETesteTipo::Nenhum;
};

// Written out by hand instead of derived from a result base; the constructor ignores its
// connection, which lets RunDirectly build it with none.
struct TResultadoTeste {
  explicit TResultadoTeste(const ConnectionRef&) {}
  TRequisicao& status() { return StatusRetorno; }

  TRequisicao StatusRetorno;
  std::vector<TTesteItem> Dados;
};

QK_DECLARE_ENUM(ETesteTipo)
QK_DECLARE_WIRE_CLASS(TTesteItem)
QK_DECLARE_WIRE_CLASS(TResultadoTeste)
QK_DEFINE_ENUM(ETesteTipo, "uTiposTeste", "Nenhum", "Fisica", "Juridica")
QK_DEFINE_WIRE_CLASS(TTesteItem, "uTesteItem", "TArrayTesteItem", QK_PROP(TTesteItem, codigo),
                     QK_PROP(TTesteItem, nome), QK_PROP(TTesteItem, tipo))
QK_DEFINE_WIRE_CLASS(TResultadoTeste, "uResultadoTeste", "", QK_PROP(TResultadoTeste, StatusRetorno),
                     QK_PROP(TResultadoTeste, Dados))

namespace {

// Echoes its arguments as one item, marked with the port type that ran.
template <const char* kWho>
void Echo(TResultadoTeste& r, int32_t codigo, std::string nome, ETesteTipo tipo) {
  // For example codigo 7 and nome "ana" on QK_Outro yield the item {7, "QK_Outro:ana", tipo},
  // which tells the two Pesquisar operations apart.
  r.Dados.push_back({codigo, std::string(kWho) + ":" + nome, tipo});
}
// These are named arrays because a string literal cannot be a template argument; each one gives
// Echo its own instantiation.
constexpr char kTeste[] = "QK_Teste";
constexpr char kOutro[] = "QK_Outro";

// Throws a plain std::runtime_error rather than a SoapFault, and RunDirectly does not catch it.
void Fail(TResultadoTeste&, int32_t) { throw std::runtime_error("falha inesperada"); }
void GravarTeste(const ConnectionRef&, double, bool) {}

}  // namespace

namespace host::testing {

// Builds the result with no connection and runs the work on it. If the work throws, the handle is
// dropped and the exception reaches the caller.
ResultHandle RunDirectly(const Operation& op, const Args& args) {
  ResultHandle h = op.create_result(nullptr);
  op.work(h, nullptr, args);
  return h;
}

const std::vector<const PortType*>& TestPortTypes() {
  // Function-local statics are built once, on the first call, so the pointers in the returned
  // vector stay valid for the rest of the program.
  static const PortType teste = [] {
    PortType p{"QK_Teste", "uQKTesteIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &Echo<kTeste>, {"Codigo", "Nome", "Tipo"}));
    p.operations.push_back(planned_op<TResultadoTeste, int32_t>("Planejado", {"Codigo"}));
    p.operations.push_back(status_op("Gravar", &GravarTeste, {"Valor", "Ativo"}));
    return p;
  }();
  static const PortType outro = [] {
    PortType p{"QK_Outro", "uQKOutroIntf", {}};
    p.operations.push_back(query_op("Pesquisar", &Echo<kOutro>, {"Codigo", "Nome", "Tipo"}));
    p.operations.push_back(query_op("Falhar", &Fail, {"Codigo"}));
    return p;
  }();
  static const PortType vazio{"QK_Vazio", "uQKVazioIntf", {}};
  static const std::vector<const PortType*> all{&teste, &outro, &vazio};
  return all;
}

}  // namespace host::testing
}  // namespace qk
