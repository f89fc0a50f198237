#include "service/statement_catalog.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

#include "customers/cidade_dao.h"
#include "customers/cliente_dao.h"
#include "customers/praca_dao.h"
#include "db/connection.h"
#include "db/recording_session.h"
#include "erp/ferramentas.h"
#include "orders/cancelamento_dao.h"
#include "orders/existencia_dao.h"
#include "orders/itens_pedido_temp_dao.h"
#include "orders/package_importar_pedido_dao.h"
#include "orders/pedido_dao.h"
#include "orders/pedido_temp_dao.h"
#include "service/port_types.h"
#include "status/exceptions.h"
#include "tracking/documento_eletronico_dao.h"
#include "tracking/nota_saida_dao.h"

namespace qk::service {
namespace {

// The call's connection over a recording session: queries record, the tool
// object's sessions record too.
class RecordingConnection final : public IConfigurarConexoes {
 public:
  RecordingConnection(std::shared_ptr<db::StatementLog> log, db::RecordedAnswer answer)
      : log_(std::move(log)), answer_(std::move(answer)), session_(log_, answer_) {}

  std::unique_ptr<db::Query> CriarQuery() override { return session_.CreateQuery(); }
  TQKFerramentas& GetFerramenta() override {
    if (!ferramenta_) {
      // Its check finds no row here; the tool is made all the same, so that
      // what follows in the caller is recorded too.
      try {
        ExigirParametroUsuarioECommerce(*this);
      } catch (const EParametroUsuarioECommerceNaoCriada&) {
      }
      ferramenta_ = std::make_unique<TQKFerramentas>(
          session_, TDadosConexao{}, [log = log_, answer = answer_](const TDadosConexao&) {
            return db::SessionLease::Unpooled(std::make_unique<db::RecordingSession>(log, answer));
          });
    }
    return *ferramenta_;
  }
  void ConfiguraQuery(db::Query& q) override {
    q.Close();
    q.Clear();
  }
  void LiberarQuery(std::unique_ptr<db::Query> q) override {
    if (q) q->Close();
  }
  void AbrirTransacao() override {
    if (!session_.InTransaction()) session_.StartTransaction();
  }
  void CommitTransacao() override { session_.Commit(); }
  void RollbackTransacao() override { session_.Rollback(); }

 private:
  std::shared_ptr<db::StatementLog> log_;
  db::RecordedAnswer answer_;
  db::RecordingSession session_;
  std::unique_ptr<TQKFerramentas> ferramenta_;
};

// Every argument given: numbers 1, texts "1", true, the second enumeration
// value, a date.
Args AllGiven(const std::vector<Param>& params) {
  Args args;
  for (const Param& p : params) {
    switch (p.kind) {
      case Kind::Int:
        args.emplace_back(int32_t{1});
        break;
      case Kind::Double:
        args.emplace_back(1.0);
        break;
      case Kind::Boolean:
        args.emplace_back(true);
        break;
      case Kind::DateTime:
        args.emplace_back(DateTime::from_civil({2024, 1, 2, 3, 4, 5, 0}));
        break;
      case Kind::Enum:
        args.emplace_back(EnumOrdinal{1});
        break;
      default:
        args.emplace_back(std::string("1"));
        break;
    }
  }
  return args;
}

// How a recorded SELECT is answered: no row, or one row whose every field
// reads one value. Code goes down different paths on each (an order's
// position letter picks the statement that reads it), so each is tried. An
// ERP parameter (a function read FROM DUAL) always answers 1, as if the ERP
// were configured.
struct Answer {
  bool row;
  db::Value value;
};
const Answer kAnswers[] = {
    {false, {}}, {true, {}},  {true, int64_t{1}}, {true, "C"}, {true, "D"},
    {true, "F"}, {true, "T"}, {true, "S"},        {true, "N"},
};

db::RecordedAnswer MakeAnswer(const Answer& answer) {
  auto count = std::make_shared<int>(0);
  return [answer, count](const std::string& sql) {
    // A path that keeps reading (a loop over made-up rows) is cut short.
    if (++*count > 200) throw std::runtime_error("too many statements");
    db::ResultSet r;
    if (sql.find("FROM DUAL") != std::string::npos) {
      r.columns = {"VALOR"};
      r.rows = {{db::Value{int64_t{1}}}};
      r.any_field = true;
    } else if (answer.row) {
      r.columns = {"CAMPO"};
      r.rows = {{answer.value}};
      r.any_field = true;
    }
    return r;
  };
}

class Collector {
 public:
  // Runs `code` over a fresh recording connection, once per way of
  // answering; what it issued before it ended (or failed) is added under
  // `name`.
  void Run(const std::string& name, const std::function<void(const ConnectionRef&)>& code) {
    for (const Answer& answer : kAnswers) Run(name, code, answer);
  }
  std::vector<ServiceStatement> Take() { return std::move(out_); }

 private:
  void Run(const std::string& name, const std::function<void(const ConnectionRef&)>& code,
           const Answer& answer) {
    auto log = std::make_shared<db::StatementLog>();
    {
      const ConnectionRef conexao = std::make_shared<RecordingConnection>(log, MakeAnswer(answer));
      try {
        code(conexao);
      } catch (...) {
        // A failure on an empty answer ends the code's path here.
      }
    }
    for (db::RecordedStatement& s : *log) {
      if (!seen_.insert(s.sql).second) continue;
      const int n = ++issued_[name];
      out_.push_back(
          {n == 1 ? name : name + "#" + std::to_string(n), std::move(s.sql), std::move(s.binds)});
    }
  }
  std::set<std::string> seen_;
  std::map<std::string, int> issued_;  // statements named after each code so far
  std::vector<ServiceStatement> out_;
};

// The data access calls that operations reach only past rows that a made-up
// answer cannot stand for (a customer to rewrite, an order to cancel, an
// invoice to read), each with every optional part given; where a flag picks
// other lines, each way.
void DataAccessCalls(Collector& c) {
  using Conexao = const ConnectionRef&;
  TCliente cliente;
  cliente.codigo_atividade = 1;
  c.Run("TClienteDAO.Pesquisar", [](Conexao k) {
    ScopedQuery q(*k);
    TClienteDAO(k).Pesquisar(*q, 1, "1", 1);
  });
  c.Run("TClienteDAO.Inserir", [&](Conexao k) { TClienteDAO(k).Inserir(cliente); });
  c.Run("TClienteDAO.Inserir", [](Conexao k) { TClienteDAO(k).Inserir(TCliente{}); });
  c.Run("TClienteDAO.Alterar", [&](Conexao k) { TClienteDAO(k).Alterar(cliente); });
  c.Run("TClienteDAO.ObterProxCodCliente", [](Conexao k) { TClienteDAO(k).ObterProxCodCliente(); });
  c.Run("TCidadeDAO.Pesquisar", [](Conexao k) {
    ScopedQuery q(*k);
    TCidadeDAO(k).Pesquisar(*q, 1, "1", "SP");
  });
  c.Run("TPracaDAO.CodigoPracaPeloCep", [](Conexao k) { TPracaDAO(k).CodigoPracaPeloCep("1"); });
  c.Run("TPracaDAO.CodigoPracaPeloNomeMunicipio", [](Conexao k) {
    TPracaDAO(k).CodigoPracaPeloNomeMunicipio("1");
    TPracaDAO(k).CodigoPracaPeloNomeMunicipio("1", "1", 1);
    TPracaDAO(k).TotalRetornoCodigoPracaPeloNomeMunicipio("1");
  });
  c.Run("TPedidoDAO.DefazerVinculoTemporaria",
        [](Conexao k) { TPedidoDAO(k).DefazerVinculoTemporaria(1); });
  c.Run("TPedidoDAO.Deletar", [](Conexao k) { TPedidoDAO(k).Deletar(1, true); });
  c.Run("TPedidoTempDAO", [](Conexao k) {
    TPedidoTemp pedido;
    pedido.data = DateTime::from_civil({2024, 1, 2, 0, 0, 0, 0});
    TPedidoTempDAO dao(k);
    ScopedQuery q(*k);
    dao.Selecionar(*q, 1, kIntegradora);
    dao.Selecionar(*q, pedido);
    dao.Inserir(pedido);
    dao.Update(pedido);  // Inserir reads the delivery date first
  });
  c.Run("TItensPedidoTempDAO", [](Conexao k) {
    TItemPedidoTemp item;
    item.codauxiliar = 1;
    TItensPedidoTempDAO dao(k);
    ScopedQuery q(*k);
    dao.Selecionar(*q, 1, kIntegradora, 1);
    dao.Inserir(item);
  });
  c.Run("TCancelamentoDAO", [](Conexao k) {
    TCancelamentoDAO dao(k);
    dao.InserirNFCAN(1, TConexaoBancoDados::kCodRotina, 1, "1", "1");
    dao.InserirNFCANItens(1, 1, "1", "1");
    std::string mensagem;
    dao.CancelarNota("1", 1, "1", mensagem);
  });
  c.Run("TPackageImportarPedidoDAO.ExecutarPackage",
        [](Conexao k) { TPackageImportarPedidoDAO(k, 1, 1).ExecutarPackage(); });
  c.Run("TDocumentoEletronicoDAO.Pesquisar", [](Conexao k) {
    ScopedQuery q(*k);
    tracking::TDocumentoEletronicoDAO(k).Pesquisar(*q, 1, tracking::ENumTipoTransacao::ttSaida);
    tracking::TDocumentoEletronicoDAO(k).Pesquisar(*q, 1, tracking::ENumTipoTransacao::ttEntrada);
  });
  c.Run("TNotaSaidaDAO.PesquisarChave", [](Conexao k) {
    ScopedQuery q(*k);
    tracking::TNotaSaidaDAO(k).PesquisarChave(*q, 1);
  });
  c.Run("Existencia", [](Conexao k) {
    TFilialDAO(k).FilialExiste("1");
    TCobrancaDAO(k).CobrancaExiste("1");
    TUsuarioDAO(k).UsuarioExiste(1);
    TPlanoPagamentoDAO(k).PlanoPagamentoExiste(1);
  });
}

}  // namespace

std::vector<ServiceStatement> ServiceStatements() {
  Collector c;
  for (const PortType* pt : registered_port_types()) {
    for (const Operation& op : pt->operations) {
      if (!op.implemented) continue;
      const Args args = AllGiven(op.params);
      c.Run(std::string(pt->name) + "." + op.name, [&](const ConnectionRef& conexao) {
        ResultHandle result = op.create_result(conexao);
        if (op.check) op.check(args);
        op.work(result, conexao, args);
      });
    }
  }
  DataAccessCalls(c);
  return c.Take();
}

}  // namespace qk::service
