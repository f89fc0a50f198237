// The table mechanism: parameters deduced from the implementing function,
// arguments handed to it in order, result objects built over the connection.
#include "contract/operation.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "contract/types/hierarquia.h"
#include "contract/types/tipos_globais.h"

namespace qk {
namespace {

// A TMarca list type whose member Pesquisar serves as the implementing function of a query
// operation.
struct TResultadoOperacao : TResultadoLista<TMarca> {
  using TResultado::TResultado;
  // Its parameter list gives the operation three parameters: Int, String and Boolean, in that
  // order.
  void Pesquisar(int32_t codigo, std::string marca, bool ativo) {
    Dados.push_back({codigo, marca, ativo});
  }
};

// The result object comes first, and only the parameters after it become the operation's.
void PesquisarLivre(TResultadoOperacao& r, int32_t codigo) {
  r.Dados.push_back({codigo, "", true});
}

void RejeitarNegativo(int32_t codigo, std::string, bool) {
  if (codigo < 0) throw std::invalid_argument("negativo");
}

// Gravar's arguments are kept here so they can be checked after work.
double gravado_numero = 0;
ENumTipoPessoa gravado_tipo = ENumTipoPessoa::Nenhum;
// The connection is not counted as a parameter: params[1] below is the enum, not numero.
void Gravar(const ConnectionRef&, double numero, ENumTipoPessoa tipo) {
  gravado_numero = numero;
  gravado_tipo = tipo;
}

}  // namespace

// Registers the class that wire_of<TResultadoOperacao>() returns, with FStatusRetorno written as
// StatusRetorno.
QK_DEFINE_WIRE_CLASS(TResultadoOperacao, "uResultadoTeste", "",
                     QK_PROP_NAMED(TResultadoOperacao, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoOperacao, Dados))

namespace {

TEST(Operations, QueryOperationOverAMemberFunction) {
  const Operation op = query_op("Pesquisar", &TResultadoOperacao::Pesquisar,
                                {"Codigo_Marca", "Marca", "Ativo"}, &RejeitarNegativo);
  ASSERT_EQ(op.params.size(), 3u);
  EXPECT_STREQ(op.params[1].name, "Marca");
  EXPECT_EQ(op.params[0].kind, Kind::Int);
  EXPECT_EQ(op.params[1].kind, Kind::String);
  EXPECT_EQ(op.params[2].kind, Kind::Boolean);
  EXPECT_TRUE(op.implemented);
  EXPECT_EQ(op.result(), &wire_of<TResultadoOperacao>());

  // Created with no connection; a fresh result already reads code 0 and message OK.
  ResultHandle h = op.create_result(nullptr);
  EXPECT_EQ(h.cls, &wire_of<TResultadoOperacao>());
  EXPECT_EQ(h.status->Codigo, 0);
  EXPECT_EQ(h.status->Mensagem, "OK");

  EXPECT_THROW(op.check({int32_t{-1}, std::string("x"), true}), std::invalid_argument);
  const Args args{int32_t{7}, std::string("ACME"), false};
  op.check(args);
  // The arguments reach Pesquisar in order, so 7, ACME and false become one row.
  op.work(h, nullptr, args);
  const auto& r = *static_cast<TResultadoOperacao*>(h.object.get());
  ASSERT_EQ(r.Dados.size(), 1u);
  EXPECT_EQ(r.Dados[0].codigo_marca, 7);
  EXPECT_EQ(r.Dados[0].marca, "ACME");
  EXPECT_FALSE(r.Dados[0].ativo);
  // The handle's status points at the result object's own FStatusRetorno.
  EXPECT_EQ(h.status, &r.FStatusRetorno);
}

TEST(Operations, QueryOperationOverAFreeFunction) {
  const Operation op = query_op("PesquisarLivre", &PesquisarLivre, {"Codigo_Marca"});
  // No checker was given, so check is empty.
  EXPECT_FALSE(op.check);
  ResultHandle h = op.create_result(nullptr);
  op.work(h, nullptr, {int32_t{3}});
  EXPECT_EQ(static_cast<TResultadoOperacao*>(h.object.get())->Dados.at(0).codigo_marca, 3);
}

TEST(Operations, StatusOperationAnswersABareStatusRecord) {
  const Operation op = status_op("Gravar", &Gravar, {"numero", "tipo_pessoa"});
  // A status operation answers the bare TRequisicao record.
  EXPECT_STREQ(op.result()->name, "TRequisicao");
  ASSERT_EQ(op.params[1].kind, Kind::Enum);
  EXPECT_STREQ(op.params[1].enumeration()->name, "ENumTipoPessoa");
  ResultHandle h = op.create_result(nullptr);
  // The enum arrives as an ordinal: EnumOrdinal{2} becomes PessoaJuridica in Gravar.
  op.work(h, nullptr, {12.5, EnumOrdinal{2}});
  EXPECT_EQ(gravado_numero, 12.5);
  EXPECT_EQ(gravado_tipo, ENumTipoPessoa::PessoaJuridica);
  EXPECT_EQ(h.status->Mensagem, "OK");
}

}  // namespace
}  // namespace qk
