// What the stages of the demo data generator share: the connection, the
// random source, the clock, and what earlier stages made that later ones use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "embedded_erp/demo_data.h"
#include "embedded_erp/demo_util.h"

namespace qk::embedded_erp::demo {

// Fixed codes of the reference data that several stages use.
inline constexpr int kEcommerceSeller = 90;
inline constexpr int kEcommerceRegion = 1;
inline constexpr int kIntegrator = 19;
inline constexpr int kServiceRoutine = 3817;
inline constexpr int64_t kCompanyCnpjRoot = 12345678;
inline constexpr char kOnlineBranches[][2] = {"1", "2"};

// Rows between two progress lines of a stage that writes total rows: a tenth,
// but no line before 10,000 rows.
inline int ProgressStep(int total) { return total / 10 < 10000 ? 10000 : total / 10; }

// A product that a web order may carry: active, offered online, priced in the
// e-commerce region.
struct SellableProduct {
  int64_t code;
  int64_t barcode;
  double price;
  double weight;
  std::string description;
};

// A customer that a web order may name: not blocked or deleted, with charging
// code, payment plan and sales area.
struct Buyer {
  int64_t code;
  int64_t web_code;  // 0 when the customer has none
  std::string charging;
  int64_t plan;
  std::string uf;
  std::string name;
  std::string document;
};

// Next numbers the ERP hands out, kept in QKCONSUM when generation ends.
struct Counters {
  int64_t order = 2000001;
  int64_t sales_transaction = 500001;
  int64_t entry_transaction = 800001;
  int64_t invoice = 10001;
  int64_t load = 3001;
};

struct DemoContext {
  DemoContext(sqlite3* connection, const DemoOptions& demo_options,
              std::function<void(const std::string&)> report)
      : db(connection),
        options(demo_options),
        random(demo_options.seed),
        now(std::time(nullptr)),
        progress(std::move(report)) {}

  // Sends a progress line when the caller asked for them.
  void Report(const std::string& line) const {
    if (progress) progress(line);
  }

  sqlite3* const db;
  const DemoOptions& options;
  Random random;
  const std::time_t now;
  const std::function<void(const std::string&)> progress;

  std::vector<SellableProduct> sellable;
  std::vector<Buyer> buyers;
  Counters next;
};

// The stages, in the order CreateDemoErp runs them.
void InsertReferenceData(DemoContext& context);
void InsertCatalog(DemoContext& context);
void InsertCustomers(DemoContext& context);
void InsertOrders(DemoContext& context);

}  // namespace qk::embedded_erp::demo
