// Customer registration: creates the ERP customer for a shop's customer, or
// rewrites the one already linked to the same e-commerce code or CPF/CNPJ.
// What the shop does not know (sales area, city, seller, charging code,
// payment plan, credit limit, final-consumer and taxpayer flags) comes from
// the locality lookups and the ERP's customer settings (branch "99").
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/date_time.h"
#include "contract/operation.h"
#include "contract/types/cliente.h"
#include "db/connection.h"

namespace qk {

class TManterCliente {
 public:
  explicit TManterCliente(std::shared_ptr<IConfigurarConexoes> pConexaoBancoDados)
      : FConexaoBancoDados(std::move(pConexaoBancoDados)) {}
  virtual ~TManterCliente() = default;
  TManterCliente(const TManterCliente&) = delete;
  TManterCliente& operator=(const TManterCliente&) = delete;

  // Registers `pCliente`, filling in what registration decides (its ERP code
  // among them). Each statement commits on its own; the code of a new
  // customer is reserved (and the counter advanced) before its row is
  // inserted. Raises on failure.
  void Persistir(TCliente& pCliente);

 protected:
  // The person kind's defaults: charging code, credit limit, final-consumer
  // and taxpayer flags. Raises ECodigoCobrancaPadraoNaoInformado without a
  // charging code, and a plain Exception for a customer of the other kind.
  virtual void PreencherPadroesTipoPessoa(TCliente& pCliente) = 0;

  const std::shared_ptr<IConfigurarConexoes> FConexaoBancoDados;
};

class TManterClientePessoaFisica final : public TManterCliente {
 public:
  using TManterCliente::TManterCliente;

 protected:
  void PreencherPadroesTipoPessoa(TCliente& pCliente) override;
};

class TManterClientePessoaJuridica final : public TManterCliente {
 public:
  using TManterCliente::TManterCliente;

 protected:
  void PreencherPadroesTipoPessoa(TCliente& pCliente) override;
};

namespace customers {

// The work of QK_Cliente.Inserir on a connected session. A kind other than
// PessoaFisica or PessoaJuridica raises ECampoObrigatorio "Tipo_Pessoa" before
// anything is read or written.
void Inserir(const ConnectionRef& conexao, double codigo_cliente_web, const std::string& email,
             const std::string& nome, const std::string& fantasia, ENumTipoPessoa tipo_pessoa,
             const std::string& cpf_cnpj, const std::string& inscricao_municipal,
             const std::string& inscricao_estadual, DateTime data_nascimento,
             const std::string& telefone_pessoal, const std::string& telefone_celular,
             const std::string& telefone_comercial, const std::string& rg,
             const std::string& orgao_emissor_rg, const std::string& endereco,
             const std::string& numero, const std::string& complemento, const std::string& bairro,
             const std::string& cep, const std::string& municipio, const std::string& uf,
             int32_t codigo_pais);

}  // namespace customers
}  // namespace qk
