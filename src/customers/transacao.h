// A transaction on the call's main session for one scope: rolled back unless
// Commit() was called. Precondition: no transaction is open on the session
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
