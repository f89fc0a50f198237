/*
 * Searches, inserts and updates customers in QKCLIENT, and reserves new customer codes. Inserir
 * and Alterar generate their SQL from the column tables below and share BindComuns, so both bind
 * the same values by name. Only Inserir truncates the address fields in BindEnderecos.
 * ObterProxCodCliente reserves a code under a row lock on QKCONSUM inside its own transaction.
 * Inserir writes whatever codigo_cliente_kelvora holds as CODCLI.
 */
#include "customers/cliente_dao.h"

#include "customers/string_funcoes.h"
#include "db/transacao.h"

namespace qk {
namespace {

// Top of the range the free-code search in ObterProxCodCliente covers.
constexpr int64_t kUltimoCodCliente = 999999;
constexpr int64_t kUmDiaMs = 24LL * 60 * 60 * 1000;

// A column of the INSERT; `valor` is its value line when it is not
// "        :<column> , "; a null column is a break (a blank line in both lists).
struct ColunaInsert {
  const char* coluna;
  // Set where the value differs from the column's own bind: EMAILNFE reuses :EMAIL and DTCADASTRO
  // takes TRUNC(SYSDATE); the others only change spacing.
  const char* valor = nullptr;
};

// clang-format off
constexpr ColunaInsert kColunasInsert[] = {
    {"CODCLI"}, {"CODCLIWEB"}, {"CODCLIPRINC"}, {"TIPOFJ"}, {"CLIENTE"}, {"EMAIL"},
    {"EMAILNFE", "        :EMAIL, "}, {"ENVIONFEEMAILCOM", "        :ENVIONFEEMAILCOM, "},
    {"FANTASIA"}, {"CGCENT"}, {"OBSERVACAO"}, {"RG"}, {"ORGAORG", "        :ORGAORG, "},
    {"IEENT"}, {"IMENT"}, {"DTNASC"}, {"LIMCRED"}, {"CODMUNICIPIO"}, {"CODCIDADE"},
    {"TELCELENT"}, {"PONTOREFER"},
    {nullptr},
    {"ENDERENT"}, {"NUMEROENT"}, {"COMPLEMENTOENT"}, {"BAIRROENT"}, {"MUNICENT"}, {"ESTENT"},
    {"CEPENT"}, {"TELENT"}, {"FAXCLI"},
    {nullptr},
    {"ENDERCOM"}, {"NUMEROCOM"}, {"COMPLEMENTOCOM"}, {"BAIRROCOM"}, {"MUNICCOM"}, {"ESTCOM"},
    {"CEPCOM"}, {"TELCOM"}, {"FAXCOM"},
    {nullptr},
    {"ENDERCOB"}, {"NUMEROCOB"}, {"COMPLEMENTOCOB"}, {"BAIRROCOB"}, {"MUNICCOB"}, {"ESTCOB"},
    {"CEPCOB"}, {"TELCOB"},
    {nullptr},
    {"BLOQUEIO"}, {"OBS"}, {"DTCADASTRO", "        TRUNC(SYSDATE) , "}, {"CODPRACA"},
    {"CODFILIALNF"}, {"CONSUMIDORFINAL"}, {"CONTRIBUINTE"}, {"CODUSUR1"}, {"CODCOB"},
    {"CODPLPAG"}, {"CODPAIS", "        :CODPAIS,  "},
};
// clang-format on

// Columns rewritten by the UPDATE, each kept when its parameter is null.
// clang-format off
constexpr const char* kColunasUpdate[] = {
    "CODCLIWEB",      "CODCLIPRINC",     "TIPOFJ",         "CLIENTE",      "EMAIL",
    "EMAILNFE",       "ENVIONFEEMAILCOM", "FANTASIA",      "CGCENT",       "OBSERVACAO",
    "RG",             "ORGAORG",         "IEENT",          "IMENT",        "DTNASC",
    "LIMCRED",        "CODMUNICIPIO",    "CODCIDADE",      "PAISENT",      "TELCELENT",
    "PONTOREFER",     "ENDERENT",        "NUMEROCOM",      "COMPLEMENTOCOM", "BAIRROENT",
    "MUNICENT",       "ESTENT",          "CEPENT",         "TELENT",       "FAXCLI",
    "ENDERCOM",       "NUMEROENT",       "COMPLEMENTOENT", "BAIRROCOM",    "MUNICCOM",
    "ESTCOM",         "CEPCOM",          "TELCOM",         "FAXCOM",       "ENDERCOB",
    "NUMEROCOB",      "COMPLEMENTOCOB",  "BAIRROCOB",      "MUNICCOB",     "ESTCOB",
    "CEPCOB",         "TELCOB",          "OBS",            "DTCADASTRO",   "CODPRACA",
    "CODFILIALNF",    "CONSUMIDORFINAL", "CONTRIBUINTE",   "CODUSUR1",     "CODCOB",
    "CODPLPAG",       "CODPAIS",
};
// clang-format on

// clang-format off
constexpr const char* kColunasPesquisa[] = {
    "CODCLI",        "CODCLIWEB",      "CODUSUR1",  "CLIENTE",        "FANTASIA",
    "TIPOFJ",        "CGCENT",         "RG",        "ORGAORG",        "UFRG",
    "DTNASC",        "CODCOB",         "CODPLPAG",  "DTEXCLUSAO",     "CODPRACA",
    "IEENT",         "IMENT",          "CODATV1",   "CEPENT",         "CEPCOB",
    "CGCENTREGA",    "MUNICENT",       "MUNICCOB",  "BAIRROENT",      "BAIRROCOB",
    "ENDERENT",      "ENDERCOB",       "NUMEROENT", "NUMEROCOB",      "COMPLEMENTOENT",
    "COMPLEMENTOCOB", "CODCIDADE",     "ESTENT",    "CODPAIS",        "PAISENT",
    "TELENT",        "TELCELENT",      "TELCOB",    "TELCOM",         "FAXCLI",
    "EMAIL",         "BLOQUEIO",       "OBSENTREGA1", "LIMCRED",
};
// clang-format on

const char* SimNao(bool v) { return v ? "S" : "N"; }

const char* TipoFJ(ENumTipoPessoa tipo) {
  switch (tipo) {
    case ENumTipoPessoa::PessoaFisica:
      return "F";
    case ENumTipoPessoa::PessoaJuridica:
      return "J";
    case ENumTipoPessoa::Nenhum:
      break;
  }
  // Reached by Nenhum and by any value outside the enumerators, so TIPOFJ is then bound as an
  // empty string.
  return "";
}

// The binds that the INSERT and the UPDATE give the same value.
void BindComuns(db::Query& q, const TCliente& c) {
  // CODCLI feeds the INSERT's values and the UPDATE's WHERE; CODCLIPRINC gets the same code.
  q.SetInteger("CODCLI", c.codigo_cliente_kelvora);
  q.SetDouble("CODCLIWEB", c.codigo_cliente_ecommerce);
  q.SetInteger("CODCLIPRINC", c.codigo_cliente_kelvora);
  q.SetString("TIPOFJ", TipoFJ(c.tipo_pessoa));
  q.SetString("CLIENTE", c.nome);
  q.SetString("EMAIL", c.email);
  // ENVIONFEEMAILCOM, BLOQUEIO and OBS are constants; since Alterar keeps a column only when its
  // bind is null, every update rewrites them too.
  q.SetString("ENVIONFEEMAILCOM", "S");
  q.SetString("FANTASIA", c.fantasia);
  q.SetString("CGCENT", SomenteNumeros(c.cpf_cnpj));
  q.SetString("RG", c.rg);
  q.SetString("ORGAORG", c.orgao_emissor_rg);
  q.SetString("IEENT", c.inscricao_estadual);
  q.SetString("IMENT", c.inscricao_municipal);
  // 0001-01-01 stands for "no date of birth".
  const CivilTime nascimento = c.data_nascimento.civil();
  // Any time on 0001-01-01 counts as no date, so DTNASC is bound null, which leaves the stored
  // date in place on update.
  if (nascimento.year == 1 && nascimento.month == 1 && nascimento.day == 1)
    q.SetNull("DTNASC");
  else
    q.SetDateTime("DTNASC", DateTime{c.data_nascimento.ms + kUmDiaMs});
  q.SetDouble("LIMCRED", c.limite_credito);
  q.SetInteger("CODMUNICIPIO", c.codigo_municipio_ibge);
  q.SetInteger("CODCIDADE", c.codigo_cidade);
  q.SetString("TELCELENT", c.telefone_celular);
  q.SetString("BLOQUEIO", "N");
  q.SetString("OBS", "CLIENTE E-COMMERCE NOVO");
  q.SetInteger("CODPRACA", c.codigo_praca);
  q.SetString("CONSUMIDORFINAL", SimNao(c.consumidor_final));
  q.SetString("CONTRIBUINTE", SimNao(c.contribuinte));
  q.SetInteger("CODUSUR1", c.codigo_usuario);
  q.SetString("CODCOB", c.codigo_cobranca);
  q.SetInteger("CODPLPAG", c.codigo_plano_pagamento);
  q.SetInteger("CODPAIS", c.codigo_pais);
}

// The delivery (ENT), business (COM) and charging (COB) addresses.
void BindEnderecos(db::Query& q, const TCliente& c, bool encurtar) {
  // Truncates only when encurtar is set, as Inserir does; Alterar binds these strings whole.
  const auto corte = [encurtar](const std::string& s, size_t n) {
    return encurtar ? PrimeirosCaracteres(s, n) : s;
  };
  // The CEP goes through SomenteNumeros once and is shared by the three groups, cut to 9
  // characters on insert.
  const std::string cep = corte(SomenteNumeros(c.cep), 9);
  // The single address of TCliente fills all three groups, ENT, COM and COB, with the same values.
  for (const char* sufixo : {"ENT", "COM", "COB"}) {
    const std::string s = sufixo;
    q.SetString("ENDER" + s, corte(c.endereco, 40));
    q.SetString("NUMERO" + s, corte(c.numero, 6));
    q.SetString("COMPLEMENTO" + s, corte(c.complemento, 80));
    q.SetString("BAIRRO" + s, corte(c.bairro, 40));
    // MUNIC is cut to 15 characters on update as well, unlike the other fields.
    q.SetString("MUNIC" + s, PrimeirosCaracteres(c.municipio, 15));
    q.SetString("EST" + s, corte(c.uf, 2));
    q.SetString("CEP" + s, cep);
  }
  // TELENT and TELCOB both take the personal phone; only TELCOM takes the business one.
  q.SetString("TELENT", corte(c.telefone_pessoal, 13));
  q.SetString("TELCOM", corte(c.telefone_comercial, 13));
  q.SetString("TELCOB", corte(c.telefone_pessoal, 13));
}

}  // namespace

void TClienteDAO::Pesquisar(db::Query& pQry, int32_t pCodCli, const std::string& pCGC,
                            double pCodCliWeb) const {
  FConexaoBancoDados->ConfiguraQuery(pQry);
  pQry.Add("--Pesquisar cliente");
  pQry.Add("SELECT ");
  // Each listed column ends with a comma, so the NVL columns must close the list, with the
  // comma-less CLIENTEFONTEST last.
  for (const char* coluna : kColunasPesquisa) pQry.Add(std::string("  QKCLIENT.") + coluna + ", ");
  // These flags read as 'N' when the column is null.
  pQry.Add("  NVL(QKCLIENT.UTILIZAIESIMPLIFICADA, 'N') UTILIZAIESIMPLIFICADA, ");
  pQry.Add("  NVL(QKCLIENT.CONSUMIDORFINAL, 'N') CONSUMIDORFINAL, ");
  pQry.Add("  NVL(QKCLIENT.CONTRIBUINTE, 'N') CONTRIBUINTE, ");
  pQry.Add("  NVL(QKCLIENT.CALCULAST, 'N') AS CALCULAST, ");
  pQry.Add("  NVL(CLIENTEFONTEST,'N') AS CLIENTEFONTEST ");
  pQry.Add("FROM QKCLIENT ");
  pQry.Add("WHERE 1=1 ");
  if (pCodCli != 0) {
    pQry.Add("  AND QKCLIENT.CODCLI = :CODLI ");
    pQry.SetInteger("CODLI", pCodCli);
  }
  if (!Aparar(pCGC).empty()) {
    // Matches cgeentaux as given, or CGCENT with punctuation, spaces and letters removed, so a
    // stored '12.345.678/0001-90' compares as '12345678000190'. One :CGCENT bind serves both
    // sides.
    pQry.Add(
        "  AND ((QKCLIENT.cgeentaux = :CGCENT) or "
        "(REGEXP_REPLACE(NVL(QKCLIENT.CGCENT,'0'),'[[:punct:][:space:][:alpha:]]','') = :CGCENT "
        "))");
    pQry.SetString("CGCENT", SomenteNumeros(Aparar(pCGC)));
  }
  if (pCodCliWeb != 0) {
    pQry.Add("  AND QKCLIENT.CODCLIWEB = :CODCLIWEB ");
    pQry.SetDouble("CODCLIWEB", pCodCliWeb);
  }
  pQry.Open();
}

void TClienteDAO::Inserir(const TCliente& pCliente) const {
  ScopedQuery q(*FConexaoBancoDados);
  q->Add("INSERT INTO QKCLIENT ");
  q->Add("       ( ");
  // Columns and values come from the same table in the same order, so the n-th column gets the
  // n-th value; CODATV1 closes both lists.
  for (const ColunaInsert& c : kColunasInsert)
    q->Add(c.coluna ? std::string("        QKCLIENT.") + c.coluna + ", " : " ");
  q->Add("        QKCLIENT.CODATV1 ");
  q->Add("       ) VALUES ( ");
  for (const ColunaInsert& c : kColunasInsert) {
    if (!c.coluna)
      q->Add(" ");
    else if (c.valor)
      q->Add(c.valor);
    else
      q->Add(std::string("        :") + c.coluna + " , ");
  }
  // With no activity code, the lowest CODATIV of QKATIVI is inserted instead.
  if (pCliente.codigo_atividade != 0) {
    q->Add("        :CODATV1  ");
    q->SetInteger("CODATV1", pCliente.codigo_atividade);
  } else {
    q->Add("        (SELECT MIN(A.CODATIV) FROM QKATIVI A) ");
  }
  q->Add("        ) ");
  BindComuns(*q, pCliente);
  BindEnderecos(*q, pCliente, true);
  q->Execute();
}

void TClienteDAO::Alterar(const TCliente& pCliente) const {
  ScopedQuery q(*FConexaoBancoDados);
  q->Add("UPDATE QKCLIENT SET ");
  // Every update clears DTEXCLUSAO and stamps DTULTALTER with today's date.
  q->Add("       QKCLIENT.DTEXCLUSAO = NULL, ");
  q->Add("       QKCLIENT.DTULTALTER = TRUNC(SYSDATE), ");
  for (const char* c : kColunasUpdate) {
    const std::string coluna = c;
    // NVL keeps the stored value only when the bind is null; any non-null bind overwrites it.
    q->Add("       QKCLIENT." + coluna + " = NVL( :" + coluna + " ,QKCLIENT." + coluna + "), ");
  }
  q->Add(
      "       QKCLIENT.CODATV1 = NVL( QKCLIENT.CODATV1 ,(SELECT MIN(A.CODATIV) FROM QKATIVI A)) ");
  // CODCLI, bound by BindComuns from codigo_cliente_kelvora, picks the row.
  q->Add("WHERE QKCLIENT.CODCLI = :CODCLI ");
  BindComuns(*q, pCliente);
  // false: address fields are bound whole, except MUNIC.
  BindEnderecos(*q, pCliente, false);
  q->Execute();
}

int32_t TClienteDAO::ObterProxCodCliente() const {
  IConfigurarConexoes& conexao = *FConexaoBancoDados;
  // The read, the search and the counter update run in one transaction, committed only at the end.
  Transacao transacao(conexao);
  int64_t codigo = 0;
  {
    // The row lock holds the counter until the transaction ends, so a second
    // registration waits here and then reads the advanced counter.
    ScopedQuery contador(conexao);
    contador->Add("select proxnumcli from qkconsum for update");
    contador->Open();
    codigo = contador->AsInteger("PROXNUMCLI");
  }
  // A counter above kUltimoCodCliente skips the search and is handed out unchanged.
  if (codigo <= kUltimoCodCliente) {
    // The first free code from the counter on is the counter itself, or the
    // code after a taken one whose successor is free.
    ScopedQuery livre(conexao);
    // Example: counter 500, with 500, 501 and 502 taken and 503 free. Among taken codes from 500
    // on, the lowest whose successor is free is 502, giving 503. With 500 free, the answer is 500
    // itself.
    livre->Add(
        "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM QKCLIENT WHERE QKCLIENT.CODCLI = :PRIMEIRO) ");
    livre->Add("            THEN :PRIMEIRO ");
    livre->Add("       ELSE (SELECT MIN(C.CODCLI) + 1 FROM QKCLIENT C ");
    livre->Add("              WHERE C.CODCLI BETWEEN :PRIMEIRO AND :ULTIMO ");
    livre->Add(
        "                AND NOT EXISTS (SELECT 1 FROM QKCLIENT P WHERE P.CODCLI = C.CODCLI + "
        "1)) ");
    livre->Add("       END AS CODCLI ");
    livre->Add("  FROM DUAL");
    livre->SetInteger("PRIMEIRO", codigo);
    // The search stops one below the top, so MIN(...) + 1 is at most 999999.
    livre->SetInteger("ULTIMO", kUltimoCodCliente - 1);
    livre->Open();
    // When no code in the range has a free successor, the subquery yields null and the counter
    // value is kept.
    if (!livre->IsNull("CODCLI")) codigo = livre->AsInteger("CODCLI");
  }
  {
    ScopedQuery contador(conexao);
    // The counter moves past the handed-out code, so handing out 503 leaves PROXNUMCLI at 504;
    // codigo is a database integer written into the SQL text.
    contador->Add("UPDATE QKCONSUM SET PROXNUMCLI = " + std::to_string(codigo) + " + 1");
    contador->Execute();
  }
  transacao.Commit();
  return static_cast<int32_t>(codigo);
}

}  // namespace qk
