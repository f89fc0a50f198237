/*
 * Opens a transaction only on a TConexaoBancoDados. Without Commit, the destructor rolls back and
 * ignores rollback errors; a second Commit does nothing.
 */
#include "orders/transacao.h"

namespace qk {

TransacaoPedido::TransacaoPedido(IConfigurarConexoes& conexao)
    : conexao_(dynamic_cast<TConexaoBancoDados*>(&conexao)) {
  if (conexao_) {
    conexao_->AbrirTransacao();
    aberta_ = true;
  }
}

TransacaoPedido::~TransacaoPedido() {
  if (!aberta_) return;
  try {
    conexao_->RollbackTransacao();
  } catch (...) {
  }
}

void TransacaoPedido::Commit() {
  if (!aberta_) return;
  conexao_->CommitTransacao();
  aberta_ = false;
}

}  // namespace qk
