// QK_Cliente: customers: queries and registration.
#include <cstdint>
#include <string>

#include "contract/date_time.h"
#include "contract/port_types/port_types.h"
#include "contract/status_wire.h"
#include "contract/types/cliente.h"
#include "contract/types/tipos_globais.h"

namespace qk {

// Built once, on the first call, into a function-local static; later calls return the same port.
const PortType& port_type_QK_Cliente() {
  static const PortType port = [] {
    PortType p{"QK_Cliente", "uQKClienteIntf", {}};
    // Takes a single boolean, pSomente_Ativos.
    p.operations.push_back(
        planned_op<TResultadoCliente, bool>("ObterTotalClientes", {"pSomente_Ativos"}));
    // Five parameters; Codigo_Cliente_ECommerce is an int32_t here.
    p.operations.push_back(
        planned_op<TResultadoCliente, int32_t, std::string, bool, int32_t, std::string>(
            "Pesquisar", {"Codigo_Cliente", "Nome_Cliente", "Somente_Ativos",
                          "Codigo_Cliente_ECommerce", "Cpf_Cnpj"}));
    // Unlike Pesquisar, it takes pDe and pAte after the customer code and has no e-commerce code
    // or Cpf_Cnpj.
    p.operations.push_back(
        planned_op<TResultadoCliente, int32_t, int32_t, int32_t, std::string, bool>(
            "PesquisarPaginacao",
            {"Codigo_Cliente", "pDe", "pAte", "Nome_Cliente", "Somente_Ativos"}));
    // Answers the bare TRequisicao status record. Its 22 types and 22 names pair by position:
    // codigo_cliente_web is the double, tipo_pessoa the ENumTipoPessoa, data_nascimento the
    // DateTime, numero a string, and codigo_pais the final int32_t. Adding or moving a field means
    // changing both lists at the same place.
    p.operations.push_back(
        planned_op<TRequisicao, double, std::string, std::string, std::string, ENumTipoPessoa,
                   std::string, std::string, std::string, DateTime, std::string, std::string,
                   std::string, std::string, std::string, std::string, std::string, std::string,
                   std::string, std::string, std::string, std::string, int32_t>(
            "Inserir", {"codigo_cliente_web",
                        "email",
                        "nome",
                        "fantasia",
                        "tipo_pessoa",
                        "cpf_cnpj",
                        "inscricao_municipal",
                        "inscricao_estadual",
                        "data_nascimento",
                        "telefone_pessoal",
                        "telefone_celular",
                        "telefone_comercial",
                        "rg",
                        "orgao_emissor_rg",
                        "endereco",
                        "numero",
                        "complemento",
                        "bairro",
                        "cep",
                        "municipio",
                        "uf",
                        "codigo_pais"}));
    return p;
  }();
  return port;
}

}  // namespace qk
