// Data access to the ERP's customer table QKCLIENT: the customer search used
// by registration and by order intake, the reservation of the next customer
// code, and the insert and update of a customer row.
//
//   TClienteDAO dao(conexao);
//   ScopedQuery q(*conexao);
//   dao.Pesquisar(*q, 0, "", codigo_web);   // q is open; read CODCLI, CODPLPAG …
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contract/types/cliente.h"
#include "db/dao.h"
#include "db/query.h"

namespace qk {

class TClienteDAO : public TDAO {
 public:
  using TDAO::TDAO;

  // Opens the customer search on `pQry` (closed and cleared first) and leaves
  // it open for the caller, who hands it back to LiberarQuery. Each filter
  // applies only when given: `pCodCli` not 0; `pCGC` not blank (compared by
  // its digits with the stored CPF/CNPJ without its punctuation, or with
  // CGEENTAUX); `pCodCliWeb` not 0. No ordering. Columns: the customer's
  // codes, names, documents, addresses, phones, CODCOB, CODPLPAG, CODPRACA,
  // CODUSUR1, DTEXCLUSAO, BLOQUEIO, LIMCRED and the flags UTILIZAIESIMPLIFICADA,
  // CONSUMIDORFINAL, CONTRIBUINTE, CALCULAST, CLIENTEFONTEST ('N' when null).
  void Pesquisar(db::Query& pQry, int32_t pCodCli, const std::string& pCGC,
                 double pCodCliWeb) const;

  // Inserts the customer row under `codigo_cliente_kelvora` (texts cut to the
  // address columns' widths, CPF/CNPJ and CEP reduced to digits).
  void Inserir(const TCliente& pCliente) const;

  // Rewrites the customer whose CODCLI is `codigo_cliente_kelvora`: clears its
  // deletion date, stamps the change date; an empty text or a null date of
  // birth keeps what the column holds.
  void Alterar(const TCliente& pCliente) const;

  // Reserves and returns the next free customer code: the first code from the
  // counter PROXNUMCLI (QKCONSUM) up to 999999 that no customer holds (the
  // counter itself when none is free or it is above 999999), and advances the
  // counter past it. The read, the search and the counter update run in one
  // transaction that locks the counter, so two registrations at the same time
  // never receive the same code. The transaction commits before returning.
  int32_t ObterProxCodCliente() const;
};

}  // namespace qk
