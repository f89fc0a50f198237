/*
 * Builds a new SQLite database filled with demo ERP data. CreateDemoErp checks the options,
 * creates the file only if none exists, opens it and hands it to Fill. Fill writes the schema and
 * then, inside one transaction, the user, reference data, catalogue, customers, orders and finally
 * the counters, before running ANALYZE and switching to WAL. The stages must run in that order
 * because later ones read what earlier ones left in DemoContext. If anything throws after the file
 * is created, the file and its side files are removed and the exception is passed on.
 */
#include "embedded_erp/demo_data.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "embedded_erp/demo_context.h"
#include "embedded_erp/sqlite_util.h"
#include "platform/file.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

// Sizes from which generation reports its progress.
constexpr int kLargeSize = 20000;
// Codes stay within what the ERP's numbering and the barcodes can hold.
constexpr int kMaxProducts = 10'000'000;
constexpr int kMaxCustomers = 900'000;

// Throws on the first bad option, before any file exists. The schema options are checked on a
// copy, so options itself stays as given.
void CheckOptions(const DemoOptions& options) {
  if (options.path.empty()) throw Exception("demo ERP: no database path given");
  if (options.products < 1 || options.products > kMaxProducts) {
    throw Exception("demo ERP: the number of products must be between 1 and " +
                    std::to_string(kMaxProducts));
  }
  if (options.customers < 1 || options.customers > kMaxCustomers) {
    throw Exception("demo ERP: the number of customers must be between 1 and " +
                    std::to_string(kMaxCustomers));
  }
  if (options.password.empty()) {
    throw Exception("demo ERP: a password for database user " + options.user + " is required");
  }
  SchemaOptions schema = options.schema;
  CheckSchemaOptions(schema);
}

// Creates the file, refusing one that exists, so that an existing database is
// never overwritten (not even by a concurrent run).
void CreateNewFile(const std::string& path) {
  const int error = platform::CreateNewFile(path);
  if (error == EEXIST) throw Exception("demo ERP: " + path + " already exists");
  if (error != 0) throw Exception("demo ERP: cannot create " + path + ": " + std::strerror(error));
}

// Deletes the database together with the journal, WAL and shared-memory files SQLite may leave
// beside it, ignoring any that are absent.
void RemoveDatabase(const std::string& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::remove((path + suffix).c_str());
  }
}

void WriteCounters(const demo::DemoContext& c) {
  Statement insert(c.db,
                   "INSERT INTO QKCONSUM (DTPROCESSAMENTO, PROXNUMCLI, PROXNUMPED, "
                   "PROXNUMTRANSVENDA, PROXNUMTRANSENT, PROXNUMNOTA, PROXNUMCAR) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // Customer codes start at 1, so the next one is options.customers + 1, for example 5001 after
  // 5,000 customers. The other numbers are wherever the stages left c.next.
  insert.Run(demo::FormatDate(demo::DayStart(c.now, 0)), c.options.customers + 1, c.next.order,
             c.next.sales_transaction, c.next.entry_transaction, c.next.invoice, c.next.load);
}

void Fill(sqlite3* db, const DemoOptions& options,
          const std::function<void(const std::string&)>& report) {
  // Bulk load: the file is removed if anything fails, so no journal is kept
  // while it is written.
  Exec(db,
       "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA temp_store = MEMORY;"
       "PRAGMA cache_size = -65536");
  CreateSchema(db, options.schema);
  demo::DemoContext context(db, options, report);
  Exec(db, "BEGIN");
  AddUser(db, options.user, options.password);
  demo::InsertReferenceData(context);
  demo::InsertCatalog(context);
  demo::InsertCustomers(context);
  demo::InsertOrders(context);
  WriteCounters(context);
  Exec(db, "COMMIT");
  context.Report("analysing");
  Exec(db, "ANALYZE");
  // The database layer works in WAL mode; the setting stays with the file.
  Exec(db, "PRAGMA journal_mode = WAL");
}

}  // namespace

void CreateDemoErp(const DemoOptions& options,
                   const std::function<void(const std::string&)>& progress) {
  CheckOptions(options);
  const auto started = std::chrono::steady_clock::now();
  const bool large = options.products >= kLargeSize || options.customers >= kLargeSize;
  std::function<void(const std::string&)> report;
  // Small runs get no progress lines even when a callback is given, and no final timing line
  // either.
  if (large && progress) report = progress;

  // The file is created before the try, so when it already exists the call throws without the
  // catch removing it.
  CreateNewFile(options.path);
  try {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(options.path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // The handle is wrapped before rc is checked because SQLite can return a handle even when
    // opening fails. The handle is closed when db leaves the try block, before the catch removes
    // the files.
    Connection db(raw);
    if (rc != SQLITE_OK) {
      throw Exception("demo ERP: cannot open " + options.path + ": " + sqlite3_errstr(rc));
    }
    Fill(db.get(), options, report);
  } catch (...) {
    RemoveDatabase(options.path);
    throw;
  }
  if (report) {
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
    char line[96];
    std::snprintf(line, sizeof line, "done in %.1f s", seconds.count());
    report(line);
  }
}

}  // namespace qk::embedded_erp
