/*
 * Gives the recording session its queries: each run appends its text and binds to the shared log,
 * takes its rows from the answer function, and reports no rows affected.
 */
#include "db/recording_session.h"

namespace qk::db {
namespace {

class RecordingQuery final : public Query {
 public:
  RecordingQuery(std::shared_ptr<StatementLog> log, const RecordedAnswer& answer)
      : log_(std::move(log)), answer_(answer) {}

 protected:
  void Run(const std::string& sql, std::map<std::string, Bind>& binds, ResultSet* out,
           int64_t* affected) override {
    log_->push_back({sql, binds});
    // A session built without an answer function gives every SELECT an empty result.
    if (out) *out = answer_ ? answer_(sql) : ResultSet{};
    *affected = 0;
  }

 private:
  std::shared_ptr<StatementLog> log_;
  RecordedAnswer answer_;
};

}  // namespace

std::unique_ptr<Query> RecordingSession::CreateQuery() {
  return std::make_unique<RecordingQuery>(log_, answer_);
}

}  // namespace qk::db
