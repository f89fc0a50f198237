// All or nothing for the few order writes that must not be left half done
// (cancelling an order before invoicing; re-sending the header of a
// cancelled order).
//
// Outside such a unit every statement of the call's main session commits on
// its own. A unit that is not committed rolls back when it ends, so a
// failure between its statements leaves none of them written, and a session
// that goes back to serve's pool never carries an open transaction.
#pragma once

#include "db/connection.h"

namespace qk {

class TransacaoPedido {
 public:
  // Starts a transaction on the connection's main session. A connection that
  // is not the call's database connection (a test double) runs the
  // statements without one.
  explicit TransacaoPedido(IConfigurarConexoes& conexao);
  ~TransacaoPedido();
  TransacaoPedido(const TransacaoPedido&) = delete;
  TransacaoPedido& operator=(const TransacaoPedido&) = delete;

  void Commit();

 private:
  TConexaoBancoDados* conexao_;
  bool aberta_ = false;
};

}  // namespace qk
