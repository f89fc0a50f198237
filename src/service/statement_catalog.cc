#include "service/statement_catalog.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "db/connection.h"
#include "db/recording_session.h"
#include "erp/ferramentas.h"
#include "service/port_types.h"
#include "status/exceptions.h"

namespace qk::service {
namespace {

// The call's connection over a recording session: queries record, the tool
// object's sessions record too.
class RecordingConnection final : public IConfigurarConexoes {
 public:
  explicit RecordingConnection(std::shared_ptr<db::StatementLog> log)
      : log_(std::move(log)), session_(log_) {}

  std::unique_ptr<db::Query> CriarQuery() override { return session_.CreateQuery(); }
  TQKFerramentas& GetFerramenta() override {
    if (!ferramenta_) {
      // Its check finds no row here; the tool is made all the same, so that
      // what follows in the caller is recorded too.
      try {
        ExigirParametroUsuarioECommerce(*this);
      } catch (const EParametroUsuarioECommerceNaoCriada&) {
      }
      auto log = log_;
      ferramenta_ =
          std::make_unique<TQKFerramentas>(session_, TDadosConexao{}, [log](const TDadosConexao&) {
            return db::SessionLease::Unpooled(std::make_unique<db::RecordingSession>(log));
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

class Collector {
 public:
  // Runs `code` over a fresh recording connection; what it issued before it
  // ended (or failed) is added under `name`.
  void Run(const std::string& name, const std::function<void(const ConnectionRef&)>& code) {
    auto log = std::make_shared<db::StatementLog>();
    {
      const ConnectionRef conexao = std::make_shared<RecordingConnection>(log);
      try {
        code(conexao);
      } catch (...) {
        // A failure on an empty answer ends the code's path here.
      }
    }
    int n = 0;
    for (db::RecordedStatement& s : *log) {
      ++n;
      if (!seen_.insert(s.sql).second) continue;
      out_.push_back(
          {n == 1 ? name : name + "#" + std::to_string(n), std::move(s.sql), std::move(s.binds)});
    }
  }
  std::vector<ServiceStatement> Take() { return std::move(out_); }

 private:
  std::set<std::string> seen_;
  std::vector<ServiceStatement> out_;
};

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
  return c.Take();
}

}  // namespace qk::service
