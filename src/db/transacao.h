// All or nothing for writes that must not be left half done (reserving a
// customer code, cancelling an order, re-sending a cancelled order's header):
// a transaction on the call's main session for one scope, rolled back unless
// Commit() was called, so a failure between its statements leaves none of
// them written and a session going back to serve's pool never carries an
// open transaction. Precondition: no transaction is open on the session
// (the service's statements otherwise commit on their own).
#pragma once

#include "db/connection.h"

namespace qk {

class Transacao {
 public:
  explicit Transacao(IConfigurarConexoes& conexao) : conexao_(conexao) {
    conexao_.AbrirTransacao();
  }
  ~Transacao() {
    if (aberta_) {
      try {
        conexao_.RollbackTransacao();
      } catch (...) {
      }
    }
  }
  Transacao(const Transacao&) = delete;
  Transacao& operator=(const Transacao&) = delete;

  void Commit() {
    conexao_.CommitTransacao();
    aberta_ = false;
  }

 private:
  IConfigurarConexoes& conexao_;
  bool aberta_ = true;
};

}  // namespace qk
