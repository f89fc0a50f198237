// Small helpers over the SQLite C API for the embedded ERP's own work
// (schema, demo data, server-side functions): statements run here never go
// through the Oracle-dialect layer.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace qk::embedded_erp {

// Stands for SQL NULL in Statement::Run.
struct Null {};
inline constexpr Null kNull{};

// Runs SQL text (one or more statements) that returns no rows. Throws
// qk::Exception carrying SQLite's message.
void Exec(sqlite3* db, const char* sql);

// One prepared statement, reused across executions. Not copyable.
class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the arguments to ?1, ?2 … in order, runs the statement to its end
  // and resets it for the next execution. Accepts integers, floating-point
  // numbers, text (std::string, std::string_view, const char*), kNull and
  // std::optional of those (empty is NULL).
  template <typename... Args>
  void Run(const Args&... args) {
    int index = 0;
    (Bind(++index, args), ...);
    Execute();
  }

  // Query use: bind, then Step() until it answers false, then Reset().
  template <typename T>
  void Bind(int index, const T& value) {
    if constexpr (std::is_same_v<T, Null>) {
      BindNull(index);
    } else if constexpr (std::is_same_v<T, bool>) {
      static_assert(!std::is_same_v<T, bool>, "bind flags as text ('S'/'N')");
    } else if constexpr (std::is_integral_v<T>) {
      BindInt(index, static_cast<int64_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      BindDouble(index, static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      BindText(index, std::string_view(value));
    } else {
      if (value) {
        Bind(index, *value);
      } else {
        BindNull(index);
      }
    }
  }
  bool Step();
  void Reset();

  bool ColumnIsNull(int column) const;
  int64_t ColumnInt(int column) const;
  std::string ColumnText(int column) const;

 private:
  void BindNull(int index);
  void BindInt(int index, int64_t value);
  void BindDouble(int index, double value);
  void BindText(int index, std::string_view value);
  void Execute();
  [[noreturn]] void Fail() const;

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Owns an open connection; closes it on destruction.
class Connection {
 public:
  Connection() = default;
  explicit Connection(sqlite3* db) : db_(db) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace qk::embedded_erp
