// QK_Cliente: customers: queries and registration.
#include "contract/types/cliente.h"
#include "customers/consulta_clientes.h"
#include "customers/manter_cliente.h"
#include "service/port_types.h"

namespace qk {

// Describes the QK_Cliente port: three customer queries and one registration, each tying an
// operation name and its wire parameter names to a customers:: function. The lambda runs once, on
// the first call, and its result stays in a const function-local static whose reference every
// caller shares. The list must therefore be complete before the lambda returns.
const PortType& port_type_QK_Cliente() {
  static const PortType port = [] {
    PortType p{"QK_Cliente", "uQKClienteIntf", {}};
    p.operations.push_back(
        query_op("ObterTotalClientes", &customers::ObterTotalClientes, {"pSomente_Ativos"}));
    p.operations.push_back(query_op("Pesquisar", &customers::Pesquisar,
                                    {"Codigo_Cliente", "Nome_Cliente", "Somente_Ativos",
                                     "Codigo_Cliente_ECommerce", "Cpf_Cnpj"}));
    // Paging adds the pDe and pAte range between the customer code and the name. It drops the
    // Codigo_Cliente_ECommerce and Cpf_Cnpj filters that Pesquisar takes.
    p.operations.push_back(
        query_op("PesquisarPaginacao", &customers::PesquisarPaginacao,
                 {"Codigo_Cliente", "pDe", "pAte", "Nome_Cliente", "Somente_Ativos"}));
    // This port's one write goes through status_op and has no check. Its 22 names are lowercase,
    // unlike the queries above, and are kept exactly as written.
    p.operations.push_back(status_op("Inserir", &customers::Inserir,
                                     {"codigo_cliente_web",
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
