/*
 * TQKFerramentas reads ERP parameters by name, branch and type through a second session it opens
 * on first use. Each answer is cached as text in the in-memory table parametro132_, so each
 * combination is queried only once; numeric reads parse the cached text back. Two permission
 * tables are held beside it, and all three can be written out as CSV files when they are not
 * empty.
 */
#include "erp/ferramentas.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <system_error>

#include "status/exceptions.h"

namespace qk {
namespace {

// Type codes, stored as text in the cache's TIPO column, keep the number and text reads of one
// parameter apart.
constexpr int kTipoNumero = 6;
constexpr int kTipoTexto = 1;

// Columns of the parameter cache, in order.
enum ColunaParametro { kParametro, kFilial, kValor, kTipo, kId, kTitulo, kPorFilial, kTextoAjuda };

std::string NumeroComoTexto(double v) {
  char buf[32];
  // to_chars with no format gives the shortest text that reads back to the same double, so 0.1
  // becomes "0.1"; 32 bytes hold any double.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The text a value is kept as in the cache.
erp::Campo ComoCampo(const db::Value& v) {
  // NULL stays nullopt, so a parameter with no value differs from empty text.
  if (db::is_null(v)) return std::nullopt;
  if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return NumeroComoTexto(*d);
  return db::value_as_string(v);
}

double TextoComoNumero(const std::string& s) {
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must parse: "1.5x" and "" both throw. from_chars always takes '.' as the
  // decimal point.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size())
    throw Exception("'" + s + "' is not a valid floating point value");
  return v;
}

}  // namespace

TQKFerramentas::TQKFerramentas(db::Session& pvSessaoAtual, TDadosConexao dados, AbrirSessao abrir,
                               const config::FileSystem& fs)
    : sessao_(pvSessaoAtual),
      dados_(std::move(dados)),
      abrir_(std::move(abrir)),
      fs_(fs),
      permissao530_({"CODROTINA", "CODCONTROLE", "DESCRICAO", "ACESSO", "CODUSUARIO"}),
      permissao131_({"CODROTINA", "CODCONTROLE", "CODUSUARIO", "CODTABELA", "LIBERADO"}),
      parametro132_({"PARAMETRO", "FILIAL", "VALOR", "TIPO", "ID", "TITULO", "PORFILIAL",
                     "TEXTOAJUDA"}) {}

TQKFerramentas::~TQKFerramentas() = default;

double TQKFerramentas::ObterParametroDouble(const std::string& psParametro,
                                            const std::string& psFilial) {
  const erp::Campo valor =
      Obter(psParametro, psFilial, kTipoNumero, "PARAMFILIAL.OBTERCOMONUMBER(:PARAMETRO, :FILIAL)");
  // A NULL parameter reads as 0.0.
  return valor ? TextoComoNumero(*valor) : 0.0;
}

std::string TQKFerramentas::ObterParametroString(const std::string& psParametro,
                                                 const std::string& psFilial) {
  // A NULL parameter reads as "".
  return Obter(psParametro, psFilial, kTipoTexto,
               "PARAMFILIAL.OBTERCOMOVARCHAR2(:PARAMETRO, :FILIAL)")
      .value_or("");
}

erp::Campo TQKFerramentas::Obter(const std::string& parametro, const std::string& psFilial,
                                 int tipo, const char* campo) {
  // An empty branch means kFilialTodas, for both the lookup and the query.
  const std::string filial = psFilial.empty() ? kFilialTodas : psFilial;
  const std::string tipo_texto = std::to_string(tipo);
  // Both branches end at LinhaAtual(), relying on Localizar to leave the match current and Inserir
  // to leave the new row current.
  const bool achou = parametro132_.Localizar([&](const erp::Linha& l) {
    return l[kParametro] == parametro && l[kFilial] == filial && l[kTipo] == tipo_texto;
  });
  if (!achou) {
    // The name and branch are bound, never written into the statement.
    const db::Value v = SQLConsulta(campo, "DUAL", parametro, filial);
    // A NULL answer is cached too, so a missing parameter is not queried again; ID, title and help
    // are placeholders.
    parametro132_.Inserir({parametro, filial, ComoCampo(v), tipo_texto, "0", "", "", ""});
  }
  return parametro132_.LinhaAtual()[kValor];
}

db::Value TQKFerramentas::SQLConsulta(const std::string& psCampo, const std::string& psTabela,
                                      const std::string& parametro, const std::string& filial) {
  // Runs on the second session, never on sessao_. The text is SELECT <campo> FROM <table>, with
  // :PARAMETRO and :FILIAL set by name.
  std::unique_ptr<db::Query> q = GetSegundaSessao().CreateQuery();
  q->Close();
  q->Clear();
  q->Add("SELECT " + psCampo);
  q->Add("  FROM " + psTabela);
  q->SetString("PARAMETRO", parametro);
  q->SetString("FILIAL", filial);
  q->Open();
  // No row gives a null Value, which ComoCampo caches as nullopt.
  db::Value v = q->IsEmpty() ? db::Value{} : q->FirstFieldValue();
  q->Close();
  return v;
}

db::Session& TQKFerramentas::GetSegundaSessao() {
  // Opened once. A failure before the move below leaves segunda_sessao_ empty, so the next call
  // tries again.
  if (segunda_sessao_) return *segunda_sessao_;
  try {
    db::SessionLease sessao = abrir_(dados_);
    sessao->SetAutoCommit(false);
    // The decimal separator is set to '.', matching TextoComoNumero's parsing. The module name
    // carries QK_VERSION and CodMatricula.
    const std::string comandos[] = {
        "ALTER SESSION SET NLS_DATE_FORMAT='DD/MM/YYYY'  ",
        "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = '.,'  ",
        "begin dbms_application_info.set_module('[ecommerce_qk - " QK_VERSION "]', '" +
            std::to_string(CodMatricula) + "'); end;",
    };
    for (const std::string& comando : comandos) {
      std::unique_ptr<db::Query> q = sessao->CreateQuery();
      q->Add(comando);
      q->Execute();
    }
    segunda_sessao_ = std::move(sessao);
  } catch (const ExceptionTratada&) {
    // ExceptionTratada passes through unchanged; any other std::exception is rewrapped as
    // Exception with its message.
    throw;
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
  return *segunda_sessao_;
}

bool TQKFerramentas::PossuiDadosEmCache() const {
  // True as soon as any of the three tables holds a row.
  return !permissao530_.Vazia() || !permissao131_.Vazia() || !parametro132_.Vazia();
}

void TQKFerramentas::SalvarClientDataSet(const std::string& psDiretorio) const {
  const std::pair<const erp::TabelaMemoria*, const char*> tabelas[] = {
      {&permissao530_, "Permissao530.csv"},
      {&permissao131_, "Permissao131.csv"},
      {&parametro132_, "Parametros132.csv"},
  };
  for (const auto& [tabela, sufixo] : tabelas)
    if (!tabela->Vazia()) fs_.WriteFile(psDiretorio + sufixo, tabela->Texto());
}

}  // namespace qk
