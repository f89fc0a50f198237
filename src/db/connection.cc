/*
 * Implements the call's database connection. EfetuarLogin checks the start-up parameters and opens
 * the main session, and CriarQuery and LiberarQuery hand queries out of that session and take them
 * back. GetFerramenta builds the ERP tool lazily from the main session, together with a lambda
 * that opens tool-role sessions. The destructor writes the tool's cache dump before releasing the
 * tool and then the main session. The transaction calls act only on the main session and check its
 * state first, so a repeated open, commit or rollback does nothing.
 */
#include "db/connection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "config/parametros_iniciais.h"
#include "db/ora_error.h"
#include "erp/ferramentas.h"
#include "status/exceptions.h"

namespace qk {
namespace {

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The decimal text of the integer part (toward zero).
std::string ParteInteira(double v) {
  // 400 bytes hold any double printed with "%.0f": the largest finite double has 309 integer
  // digits, plus a sign.
  char buf[400];
  const double t = std::trunc(v);
  // A truncated zero is replaced by 0.0 so that values between -1 and 0 print "0" and not "-0".
  // For example, -0.7 truncates to -0.0, which compares equal to 0.
  std::snprintf(buf, sizeof buf, "%.0f", t == 0 ? 0.0 : t);
  return buf;
}

int32_t ComoInt32(double v) {
  const double t = std::trunc(v);
  // The range test is negated so that NaN, which fails every comparison, also gives 0. For
  // example, 12.9 gives 12, and 3e9 gives 0.
  if (!(t >= INT32_MIN && t <= INT32_MAX)) return 0;
  return static_cast<int32_t>(t);
}

// `pasta` as the string the thread's last connection shared, when it is the
// same folder.
std::shared_ptr<const std::string> PastaCompartilhada(const std::string& pasta) {
  thread_local std::shared_ptr<const std::string> ultima;
  // The cached string is replaced only when the folder differs, so consecutive connections on a
  // thread for the same folder get the same object.
  if (!ultima || *ultima != pasta) ultima = std::make_shared<const std::string>(pasta);
  return ultima;
}

}  // namespace

void IConfigurarConexoes::SemTransacoes() {
  throw Exception("Transações não disponíveis nesta conexão.");
}

bool CredenciaisInvalidas(const std::exception& e) {
  if (const auto* ora = dynamic_cast<const db::EOraError*>(&e); ora && ora->code() == 1017)
    return true;
  // Lower-casing once lets lowercase searches match any letter case, such as "ORA-01017" or
  // "Invalid Username/Password".
  const std::string m = Minusculas(e.what());
  return m.find("ora-01017") != std::string::npos ||
         m.find("invalid username/password") != std::string::npos ||
         m.find("invalid credential") != std::string::npos;
}

TConexaoBancoDados::TConexaoBancoDados(const std::string& exe_dir,
                                       std::shared_ptr<db::SessionPool> pool,
                                       const config::FileSystem& fs)
    : exe_dir_(PastaCompartilhada(exe_dir)), pool_(std::move(pool)), fs_(fs) {}

std::string TConexaoBancoDados::PastaSpool() const { return PastaSpoolDe(*exe_dir_, spool_); }

TConexaoBancoDados::~TConexaoBancoDados() {
  if (FFerramenta) {
    // The dump is written before the reset, because GravarDump reads the tool's cache and its
    // USUARIOECOMMERCE parameter.
    GravarDump();
    FFerramenta.reset();
  }
  // The main session is released last, after the tool that was created from it.
  FdbLoginCliente.Release();
}

void TConexaoBancoDados::GravarDump() noexcept {
  try {
    if (!FFerramenta->PossuiDadosEmCache()) return;
    const std::string nome = config::JoinPath(
        PastaSpool(), std::to_string(FCodRotina) + "_" +
                          ParteInteira(FFerramenta->ObterParametroDouble("USUARIOECOMMERCE")) +
                          ".INI");
    FFerramenta->SalvarClientDataSet(nome);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ecommerce_qk: parameter cache dump not written: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "ecommerce_qk: parameter cache dump not written\n");
  }
}

void TConexaoBancoDados::EfetuarLogin(const TParametrosIniciais& vParametrosIniciais) {
  FServidor = vParametrosIniciais.Servidor();
  FUsuario = vParametrosIniciais.Usuario();
  FSenha = vParametrosIniciais.Senha();
  spool_ = vParametrosIniciais.ValorSpool();
  if (FServidor.empty()) throw EServidorBancoNaoInformado();
  if (FUsuario.empty()) throw EUsuarioBancoNaoInformado();
  if (FSenha.empty()) throw ESenhaBancoNaoInformada();
  call_timeout_ = vParametrosIniciais.TimeoutChamada();

  FdbLoginCliente.Release();
  try {
    FdbLoginCliente = db::OpenSession({FServidor, FUsuario, FSenha, call_timeout_}, *exe_dir_,
                                      pool_.get(), db::SessionRole::kMain);
  } catch (const std::exception& e) {
    // Invalid credentials are told apart first. Every other failure keeps the database's text
    // after the fixed prefix.
    if (CredenciaisInvalidas(e)) throw EErroAuteticacaoBancoDadosInvalidos();
    throw Exception(std::string("Login incorreto no banco de dados! Erro:\r\n") + e.what());
  }
}

void ExigirParametroUsuarioECommerce(IConfigurarConexoes& conexao) {
  ScopedQuery q(conexao);
  q->Add("SELECT PARAMETROUSUARIOECOMMERCE.VALOR ");
  q->Add("FROM QKPARAMFILIAL PARAMETROUSUARIOECOMMERCE ");
  q->Add("WHERE 1=1 ");
  // LIKE with no wildcard matches only that exact name. No branch filter is applied, so a row for
  // any branch passes.
  q->Add("  AND PARAMETROUSUARIOECOMMERCE.NOME LIKE 'USUARIOECOMMERCE' ");
  q->Open();
  if (q->IsEmpty()) throw EParametroUsuarioECommerceNaoCriada();
}

bool TConexaoBancoDados::Conectado() const {
  return FdbLoginCliente && FdbLoginCliente->Connected();
}

db::Session& TConexaoBancoDados::SessaoConectada() const {
  if (!Conectado()) throw Exception("Sessão do banco de dados não conectada.");
  return *FdbLoginCliente;
}

std::unique_ptr<db::Query> TConexaoBancoDados::CriarQuery() {
  std::unique_ptr<db::Query> q = SessaoConectada().CreateQuery();
  ConfiguraQuery(*q);
  return q;
}

void TConexaoBancoDados::ConfiguraQuery(db::Query& pQuery) {
  pQuery.Close();
  pQuery.Clear();
}

void TConexaoBancoDados::LiberarQuery(std::unique_ptr<db::Query> pQuery) {
  if (!pQuery) return;
  pQuery->Close();
  // When the session is no longer connected, the query is not recycled and is destroyed as this
  // function returns.
  if (Conectado()) FdbLoginCliente->Recycle(std::move(pQuery));
}

TQKFerramentas& TConexaoBancoDados::GetFerramenta() {
  if (FFerramenta) return *FFerramenta;
  ExigirParametroUsuarioECommerce(*this);
  const TDadosConexao dados{FUsuario, FUsuario, FSenha, FServidor};
  // The lambda captures copies of the folder and pool pointers and the timeout, not `this`. Each
  // call opens a tool-role session with the server, user and password it is handed.
  auto abrir = [exe_dir = exe_dir_, pool = pool_, timeout = call_timeout_](const TDadosConexao& d) {
    return db::OpenSession({d.Server, d.UserName, d.Password, timeout}, *exe_dir, pool.get(),
                           db::SessionRole::kTool);
  };
  FFerramenta = std::make_unique<TQKFerramentas>(SessaoConectada(), dados, abrir, fs_);
  FFerramenta->CodRotina = FCodRotina;
  // ComoInt32 turns an out-of-range or NaN parameter into 0.
  FFerramenta->CodMatricula = ComoInt32(FFerramenta->ObterParametroDouble("USUARIOECOMMERCE"));
  return *FFerramenta;
}

void TConexaoBancoDados::AbrirTransacao() {
  db::Session& s = SessaoConectada();
  // The InTransaction guard is what makes a second open do nothing. Commit and rollback below do
  // nothing when no transaction is open.
  if (!s.InTransaction()) s.StartTransaction();
}

void TConexaoBancoDados::CommitTransacao() {
  db::Session& s = SessaoConectada();
  if (s.InTransaction()) s.Commit();
}

void TConexaoBancoDados::RollbackTransacao() {
  db::Session& s = SessaoConectada();
  if (s.InTransaction()) s.Rollback();
}

}  // namespace qk
