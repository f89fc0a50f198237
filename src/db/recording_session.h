// A session that runs nothing. Each statement its queries open or execute is
// recorded (text and binds) and answered by the session's answer function
// (by default: no rows); nothing is affected and out binds keep what they
// were given. The preflight check collects the service's statements through
// it by running the very code that issues them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/query.h"

namespace qk::db {

struct RecordedStatement {
  std::string sql;
  std::map<std::string, Bind> binds;
};

using StatementLog = std::vector<RecordedStatement>;

// The rows a recorded SELECT answers, by its text.
using RecordedAnswer = std::function<ResultSet(const std::string& sql)>;

class RecordingSession final : public Session {
 public:
  // Statements are appended to `log`, which the session shares.
  explicit RecordingSession(std::shared_ptr<StatementLog> log, RecordedAnswer answer = nullptr)
      : log_(std::move(log)), answer_(std::move(answer)) {}

  void Connect(const std::string&, const std::string&, const std::string&) override {}
  void Disconnect() override {}
  bool Connected() const override { return true; }
  void SetAutoCommit(bool on) override { auto_commit_ = on; }
  bool InTransaction() const override { return !auto_commit_ || in_transaction_; }
  void StartTransaction() override { in_transaction_ = true; }
  void Commit() override { in_transaction_ = false; }
  void Rollback() override { in_transaction_ = false; }
  std::unique_ptr<Query> CreateQuery() override;

 private:
  std::shared_ptr<StatementLog> log_;
  RecordedAnswer answer_;
  bool auto_commit_ = true;
  bool in_transaction_ = false;
};

}  // namespace qk::db
