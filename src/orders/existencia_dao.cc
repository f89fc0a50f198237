/*
 * Existence checks for branch, billing type, user and payment plan codes. Each method passes its
 * SELECT 1 lines and a single bind to a shared helper. The helper opens a ScopedQuery on the DAO's
 * connection and reports whether any row came back.
 */
#include "orders/existencia_dao.h"

#include <functional>
#include <initializer_list>

namespace qk {
namespace {

// Runs the lines with one bind; true when a row comes back.
bool Existe(IConfigurarConexoes& conexao, std::initializer_list<const char*> linhas,
            const std::function<void(db::Query&)>& bind) {
  ScopedQuery q(conexao);
  q->Close();
  q->Clear();
  for (const char* linha : linhas) q->Add(linha);
  // The bind runs after every line is added, so the bound name must already appear in the text.
  bind(*q);
  q->Open();
  // Any number of matching rows counts as existing, and the selected value is never read.
  return !q->IsEmpty();
}

}  // namespace

bool TFilialDAO::FilialExiste(const std::string& pCodFilial) {
  return Existe(*FConexaoBancoDados,
                {"--Pesquisar filial", "SELECT 1 ", "FROM QKFILIAL ", "WHERE 1=1 ",
                 "  AND QKFILIAL.CODIGO = :CODIGO "},
                [&](db::Query& q) { q.SetString("CODIGO", pCodFilial); });
}

bool TCobrancaDAO::CobrancaExiste(const std::string& pCodCob) {
  return Existe(*FConexaoBancoDados,
                {"--Pesquisar Cobranca", "SELECT 1 ", "FROM QKCOB ", "WHERE 1=1 ",
                 "  AND QKCOB.CODCOB = :CODCOB "},
                [&](db::Query& q) { q.SetString("CODCOB", pCodCob); });
}

// User and payment plan codes are bound as integers, while branch and billing codes are bound as
// strings.
bool TUsuarioDAO::UsuarioExiste(int32_t pCodUsuario) {
  return Existe(*FConexaoBancoDados,
                {"--Pesquisar usuário", "SELECT 1 ", "FROM QKUSUARI ", "WHERE 1=1 ",
                 "  AND QKUSUARI.CODUSUR = :CODUSUR "},
                [&](db::Query& q) { q.SetInteger("CODUSUR", pCodUsuario); });
}

bool TPlanoPagamentoDAO::PlanoPagamentoExiste(int32_t pCodPlPag) {
  return Existe(*FConexaoBancoDados,
                {"--Pesquisar Plano de Pagamento", "SELECT 1 ", "FROM QKPLPAG ", "WHERE 1=1 ",
                 "  AND QKPLPAG.CODPLPAG = :CODPLPAG "},
                [&](db::Query& q) { q.SetInteger("CODPLPAG", pCodPlPag); });
}

}  // namespace qk
