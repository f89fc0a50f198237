#include "db/recording_session.h"

namespace qk::db {
namespace {

class RecordingQuery final : public Query {
 public:
  explicit RecordingQuery(std::shared_ptr<StatementLog> log) : log_(std::move(log)) {}

 protected:
  void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    log_->push_back({sql, binds});
    if (out) *out = ResultSet{};
    *affected = 0;
  }

 private:
  std::shared_ptr<StatementLog> log_;
};

}  // namespace

std::unique_ptr<Query> RecordingSession::CreateQuery() {
  return std::make_unique<RecordingQuery>(log_);
}

}  // namespace qk::db
