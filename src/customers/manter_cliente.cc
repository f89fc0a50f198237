/*
 * Registers a shop's customer in the ERP. Persistir fills in what the shop does not send: the
 * sales area and city from their lookups, the seller and payment plan from ERP parameters, and the
 * person-kind defaults from the subclass's PreencherPadroesTipoPessoa. It then either rewrites a
 * customer found by e-commerce code or CPF/CNPJ, or reserves a new code and inserts.
 * customers::Inserir copies loose fields into a TCliente and picks the subclass from tipo_pessoa.
 * Inside Persistir the order counts: the plan parameter is set before the lookup, and a customer
 * that is found replaces it.
 */
#include "customers/manter_cliente.h"

#include <cmath>
#include <optional>

#include "customers/cidade_dao.h"
#include "customers/cliente_dao.h"
#include "customers/praca_dao.h"
#include "customers/string_funcoes.h"
#include "erp/ferramentas.h"
#include "status/exceptions.h"

namespace qk {
namespace {

// The integer part of an ERP parameter (0 when it does not fit).
int32_t InteiroDoParametro(double v) {
  // Truncation goes toward zero, so 3.9 gives 3 and -2.5 gives -2. NaN fails both comparisons, and
  // 3e10 fails the upper one; both give 0.
  const double t = std::trunc(v);
  if (!(t >= INT32_MIN && t <= INT32_MAX)) return 0;
  return static_cast<int32_t>(t);
}

// Blank means empty after dropping leading and trailing bytes up to the space character, so tabs
// and newlines count as blank too.
bool EmBranco(const std::string& s) { return Aparar(s).empty(); }

// The two columns of an existing customer that Persistir keeps.
struct ClienteExistente {
  int32_t codcli = 0;
  int32_t codplpag = 0;
};

// The first customer the search finds, if any.
std::optional<ClienteExistente> Procurar(IConfigurarConexoes& conexao, const TClienteDAO& dao,
                                         const std::string& pCGC, double pCodCliWeb) {
  ScopedQuery q(conexao);
  // Procurar is always called with code 0 and exactly one of the document or the e-commerce code.
  // Pesquisar sets no order, so with several matches the row read is whichever the database
  // returns first.
  dao.Pesquisar(*q, 0, pCGC, pCodCliWeb);
  if (q->IsEmpty()) return std::nullopt;
  q->First();
  return ClienteExistente{static_cast<int32_t>(q->AsInteger("CODCLI")),
                          static_cast<int32_t>(q->AsInteger("CODPLPAG"))};
}

}  // namespace

void TManterCliente::Persistir(TCliente& pCliente) {
  IConfigurarConexoes& conexao = *FConexaoBancoDados;
  // A registration always leaves the customer unblocked and not deleted, even when an existing
  // deleted customer is rewritten.
  pCliente.bloqueado = false;
  pCliente.excluido = false;
  // A blank IE becomes "ISENTO" before the person-kind defaults run, so a PessoaJuridica with no
  // IE ends up as a non-taxpayer.
  if (EmBranco(pCliente.inscricao_estadual)) pCliente.inscricao_estadual = "ISENTO";

  {
    // A CEP covered by exactly one sales area decides, unless several sales
    // areas bear the municipality's name and one of them covers the CEP.
    const TPracaDAO praca(FConexaoBancoDados);
    pCliente.codigo_praca = praca.CodigoPracaPeloCep(pCliente.cep);
    if (pCliente.codigo_praca <= 0)
      pCliente.codigo_praca = praca.CodigoPracaPeloNomeMunicipio(pCliente.municipio);
    // Example: the CEP falls in the ranges of areas 5 and 7, so the CEP lookup gives 0, and the
    // name lookup gives 9. Two areas bear the city's name (5 and 9), and area 5 covers the CEP, so
    // 5 is kept. This test also runs when the CEP alone had decided.
    if (praca.TotalRetornoCodigoPracaPeloNomeMunicipio(pCliente.municipio) > 1)
      pCliente.codigo_praca = praca.CodigoPracaPeloNomeMunicipio(pCliente.municipio, pCliente.cep,
                                                                 pCliente.codigo_praca);
  }
  {
    const TCidadeDAO cidade(FConexaoBancoDados);
    ScopedQuery q(conexao);
    // When no city matches both name and UF, codigo_cidade and codigo_municipio_ibge keep the
    // values they already had.
    cidade.Pesquisar(*q, 0, pCliente.municipio, pCliente.uf);
    if (!q->IsEmpty()) {
      q->First();  // the lowest city code
      pCliente.codigo_cidade = static_cast<int32_t>(q->AsInteger("CODCIDADE"));
      pCliente.codigo_municipio_ibge = static_cast<int32_t>(q->AsInteger("CODIBGE"));
    }
  }

  TQKFerramentas& ferramenta = conexao.GetFerramenta();
  // Both parameters are read as doubles and truncated; a value that does not fit in int32 gives 0.
  pCliente.codigo_usuario = InteiroDoParametro(ferramenta.ObterParametroDouble("USUARIOECOMMERCE"));
  pCliente.codigo_plano_pagamento =
      InteiroDoParametro(ferramenta.ObterParametroDouble("CON_CODPLPAGINICIAL"));
  // The defaults may throw here, before anything has been written.
  PreencherPadroesTipoPessoa(pCliente);

  // A customer found by CPF/CNPJ wins over one found by e-commerce code.
  const TClienteDAO dao(FConexaoBancoDados);
  std::optional<ClienteExistente> existente;
  if (pCliente.codigo_cliente_ecommerce != 0)
    existente = Procurar(conexao, dao, "", pCliente.codigo_cliente_ecommerce);
  if (!EmBranco(pCliente.cpf_cnpj)) {
    // Example: the e-commerce code finds customer 120 and the CPF finds 45, so 45 is the one
    // rewritten. With no document, or no match for it, customer 120 stays.
    if (auto porDocumento = Procurar(conexao, dao, pCliente.cpf_cnpj, 0)) existente = porDocumento;
  }

  if (existente) {
    pCliente.codigo_cliente_kelvora = existente->codcli;
    // The found customer keeps its own payment plan, replacing the one from CON_CODPLPAGINICIAL.
    pCliente.codigo_plano_pagamento = existente->codplpag;
    dao.Alterar(pCliente);
  } else {
    pCliente.codigo_cliente_kelvora = dao.ObterProxCodCliente();
    dao.Inserir(pCliente);
  }
}

// Only PessoaJuridica is refused, so a kind of Nenhum would pass. The PF parameters come first and
// the general ones are the fallback. A credit limit still 0 after the fallback is kept with no
// error.
void TManterClientePessoaFisica::PreencherPadroesTipoPessoa(TCliente& pCliente) {
  if (pCliente.tipo_pessoa == ENumTipoPessoa::PessoaJuridica)
    throw Exception("O tipo da pessoa deve ser fisica.");
  TQKFerramentas& ferramenta = FConexaoBancoDados->GetFerramenta();
  pCliente.codigo_cobranca = ferramenta.ObterParametroString("CODCOBINICIALPF");
  if (EmBranco(pCliente.codigo_cobranca))
    pCliente.codigo_cobranca = ferramenta.ObterParametroString("CON_CODCOBINICIAL");
  if (EmBranco(pCliente.codigo_cobranca)) throw ECodigoCobrancaPadraoNaoInformado();
  pCliente.limite_credito = ferramenta.ObterParametroDouble("CON_LIMCREDINICIALPF");
  if (pCliente.limite_credito == 0)
    pCliente.limite_credito = ferramenta.ObterParametroDouble("CON_LIMCREDINICIAL");
  pCliente.consumidor_final = true;
  pCliente.contribuinte = false;
}

// The IE is uppercased, accented Latin letters included, so "isento" and "Isenta" both give
// contribuinte false. "123456" gives true. The whole text is compared, untrimmed.
void TManterClientePessoaJuridica::PreencherPadroesTipoPessoa(TCliente& pCliente) {
  if (pCliente.tipo_pessoa == ENumTipoPessoa::PessoaFisica)
    throw Exception("O tipo da pessoa deve ser juridica.");
  TQKFerramentas& ferramenta = FConexaoBancoDados->GetFerramenta();
  pCliente.codigo_cobranca = ferramenta.ObterParametroString("CON_CODCOBINICIAL");
  if (EmBranco(pCliente.codigo_cobranca)) throw ECodigoCobrancaPadraoNaoInformado();
  pCliente.limite_credito = ferramenta.ObterParametroDouble("CON_LIMCREDINICIAL");
  pCliente.consumidor_final = false;
  const std::string ie = MaiusculasLatinas(pCliente.inscricao_estadual);
  pCliente.contribuinte = ie != "ISENTA" && ie != "ISENTO" && !EmBranco(ie);
}

namespace customers {

// codigo_cliente_kelvora is left unset here; Persistir assigns it from the customer it finds or
// the code it reserves.
void Inserir(const ConnectionRef& conexao, double codigo_cliente_web, const std::string& email,
             const std::string& nome, const std::string& fantasia, ENumTipoPessoa tipo_pessoa,
             const std::string& cpf_cnpj, const std::string& inscricao_municipal,
             const std::string& inscricao_estadual, DateTime data_nascimento,
             const std::string& telefone_pessoal, const std::string& telefone_celular,
             const std::string& telefone_comercial, const std::string& rg,
             const std::string& orgao_emissor_rg, const std::string& endereco,
             const std::string& numero, const std::string& complemento, const std::string& bairro,
             const std::string& cep, const std::string& municipio, const std::string& uf,
             int32_t codigo_pais) {
  TCliente cliente;
  cliente.codigo_cliente_ecommerce = codigo_cliente_web;
  cliente.email = email;
  cliente.nome = nome;
  cliente.fantasia = fantasia;
  cliente.tipo_pessoa = tipo_pessoa;
  cliente.cpf_cnpj = cpf_cnpj;
  cliente.inscricao_municipal = inscricao_municipal;
  cliente.inscricao_estadual = inscricao_estadual;
  cliente.data_nascimento = data_nascimento;
  cliente.telefone_pessoal = telefone_pessoal;
  cliente.telefone_celular = telefone_celular;
  cliente.telefone_comercial = telefone_comercial;
  cliente.rg = rg;
  cliente.orgao_emissor_rg = orgao_emissor_rg;
  cliente.endereco = endereco;
  cliente.numero = numero;
  cliente.complemento = complemento;
  cliente.bairro = bairro;
  cliente.cep = cep;
  cliente.municipio = municipio;
  cliente.uf = uf;
  cliente.codigo_pais = codigo_pais;

  std::unique_ptr<TManterCliente> manter;
  // Nenhum, or any value not listed in the cases, leaves manter empty.
  switch (tipo_pessoa) {
    case ENumTipoPessoa::PessoaFisica:
      manter = std::make_unique<TManterClientePessoaFisica>(conexao);
      break;
    case ENumTipoPessoa::PessoaJuridica:
      manter = std::make_unique<TManterClientePessoaJuridica>(conexao);
      break;
    case ENumTipoPessoa::Nenhum:
      break;
  }
  if (!manter) throw ECampoObrigatorio("Tipo_Pessoa");
  manter->Persistir(cliente);
}

}  // namespace customers
}  // namespace qk
