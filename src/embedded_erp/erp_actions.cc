/*
 * Carries out the ERP-side steps on one order in the embedded ERP's SQLite file: invoicing,
 * dispatch, delivery and return. RunErpAction opens the file and runs the chosen action inside
 * InTransaction. Each action loads the order through Find, checks its stage from the loaded fields
 * and QKESTCOM, and then writes. Each stage leaves the marks that the next one checks: POSICAO 'F'
 * with NUMTRANSVENDA, then NUMCAR or CODPOSTAGEM, then DTENTREGA. A return adds the QKESTCOM row
 * that makes later actions refuse the order. Under RunErpAction, an exception from a check or a
 * write rolls back everything the action wrote.
 */
#include "embedded_erp/erp_actions.h"

#include <filesystem>
#include <string>

#include "embedded_erp/column_sizes.h"
#include "embedded_erp/procedures_sql.h"
#include "embedded_erp/sqlite_util.h"
#include "status/exceptions.h"

namespace qk::embedded_erp {
namespace {

using db::value_as_double;
using db::value_as_integer;
using db::value_as_string;
using erp_sql::Rows;
using erp_sql::Run;

constexpr int64_t kServiceIntegrator = 19;

// delivered and posted only record whether DTENTREGA and CODPOSTAGEM are non-null; the date and
// the code themselves are not kept.
struct ErpOrder {
  int64_t number = 0;
  std::string position;
  int64_t transaction = 0;  // 0: not invoiced
  bool delivered = false;
  int64_t load = 0;
  bool posted = false;
  erp_sql::Row row;  // CODFILIAL, CODCLI, CODUSUR, CONDVENDA, VLTOTAL
};

// Uses the ERP number when it is non-zero and otherwise the web number, which is formatted through
// db::Value because it is held as a double.
std::string Name(const OrderRef& o) {
  return o.erp_number ? "order " + std::to_string(o.erp_number)
                      : "web order " + value_as_string(db::Value{o.web_number});
}

ErpOrder Find(sqlite3* db, const OrderRef& ref) {
  static constexpr const char kColumns[] =
      "SELECT NUMPED, POSICAO, NUMTRANSVENDA, DTENTREGA, NUMCAR, CODPOSTAGEM, CODFILIAL, "
      "CODCLI, CODUSUR, CONDVENDA, VLTOTAL FROM QKPEDC ";
  // An ERP number finds the order by NUMPED alone, in any position. A web number alone only finds
  // non-cancelled orders of the service's integrator, and when several match, the highest NUMPED
  // comes first and is taken.
  const auto rows = ref.erp_number
                        ? Rows(db, std::string(kColumns) + "WHERE NUMPED = ?1", {ref.erp_number})
                        : Rows(db,
                               std::string(kColumns) +
                                   "WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2 AND POSICAO <> 'C' "
                                   "ORDER BY NUMPED DESC",
                               {ref.web_number, kServiceIntegrator});
  if (rows.empty()) throw Exception("no ERP order for " + Name(ref));
  const auto& r = rows[0];
  ErpOrder o;
  o.number = value_as_integer(r[0]);
  o.position = value_as_string(r[1]);
  o.transaction = value_as_integer(r[2]);
  o.delivered = !db::is_null(r[3]);
  o.load = value_as_integer(r[4]);
  o.posted = !db::is_null(r[5]);
  o.row.assign(r.begin() + 6, r.end());
  return o;
}

std::string OrderText(const ErpOrder& o) { return "order " + std::to_string(o.number); }

// Any QKESTCOM row for the sale transaction counts as a return. ReturnOrder writes such a row, so
// every later action that calls RequireInvoiced refuses the order.
bool Returned(sqlite3* db, const ErpOrder& o) {
  return !Rows(db, "SELECT 1 FROM QKESTCOM WHERE NUMTRANSVENDA = ?1", {o.transaction}).empty();
}

// An invoiced order that is neither cancelled nor returned.
void RequireInvoiced(sqlite3* db, const ErpOrder& o) {
  // Cancellation is tested first, so a cancelled order reports that rather than "not invoiced".
  // Position 'F' also needs a non-zero transaction to pass.
  if (o.position == "C") throw Exception(OrderText(o) + " is cancelled");
  if (o.position != "F" || o.transaction == 0)
    throw Exception(OrderText(o) + " is not invoiced yet");
  if (Returned(db, o)) throw Exception(OrderText(o) + " was returned");
}

// Outgoing invoices in QKNFSAID and return invoices in QKNFENT both take their NUMNOTA from here.
// The query handed to NextNumber spans both tables.
int64_t NextInvoiceNumber(sqlite3* db) {
  return erp_sql::NextNumber(db, "PROXNUMNOTA",
                             "SELECT MAX(N) FROM (SELECT MAX(NUMNOTA) AS N FROM QKNFSAID "
                             "UNION ALL SELECT MAX(NUMNOTA) FROM QKNFENT)");
}

// A small authorised NF-e document for the invoice.
std::string InvoiceXml(int64_t number, int64_t transaction, const std::string& when, bool outgoing,
                       double total) {
  // vNF is the total printed with two decimals; for example, 20.5 becomes "20.50".
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", total);
  // dhEmi is the first ten characters of `when`, then 'T', then everything from the twelfth
  // character on, so `when` must be at least eleven characters long. tpNF is 1 for a sale and 0
  // for a return. nProt is a fixed base plus the transaction number.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc "
         "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
         "versao=\"4.00\"><ide><natOp>" +
         std::string(outgoing ? "VENDA DE MERCADORIA" : "DEVOLUÇÃO DE VENDA") +
         "</natOp><mod>55</mod><serie>1</serie><nNF>" + std::to_string(number) + "</nNF><dhEmi>" +
         when.substr(0, 10) + "T" + when.substr(11) + "</dhEmi><tpNF>" + (outgoing ? "1" : "0") +
         "</tpNF></ide><total><ICMSTot><vNF>" + amount +
         "</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><nProt>" +
         std::to_string(135200000000 + transaction) +
         "</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
         "</protNFe></nfeProc>";
}

// Runs `action` in one write transaction.
template <class F>
std::string InTransaction(sqlite3* db, F&& action) {
  // BEGIN IMMEDIATE takes the write lock before the action's first read, so no other writer can
  // come between the stage checks and the writes. The BEGIN itself waits up to the busy timeout
  // while another connection holds the lock.
  Exec(db, "BEGIN IMMEDIATE");
  try {
    std::string done = action();
    Exec(db, "COMMIT");
    return done;
  } catch (...) {
    // ROLLBACK goes through sqlite3_exec with its result ignored, so a failure there cannot
    // replace the exception that is rethrown.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace

// Refuses cancelled and already-invoiced orders and invoices any other position. It draws a sales
// transaction and an invoice number, then writes the invoice header, one stock movement per item,
// the electronic document and the order's new position.
std::string InvoiceOrder(sqlite3* db, const OrderRef& ref) {
  const ErpOrder o = Find(db, ref);
  if (o.position == "C") throw Exception(OrderText(o) + " is cancelled");
  if (o.position == "F") throw Exception(OrderText(o) + " is already invoiced");
  const int64_t transaction =
      erp_sql::NextNumber(db, "PROXNUMTRANSVENDA", "SELECT MAX(NUMTRANSVENDA) FROM QKNFSAID");
  const int64_t number = NextInvoiceNumber(db);
  const std::string now = erp_sql::Now(db);
  const auto& r = o.row;
  // ?5, ?6 and ?9 each fill more than one column: the branch goes to CODFILIAL and CODFILIALNF,
  // the customer to CODCLI and CODCLINF, and the order total to all three total columns.
  Run(db,
      "INSERT INTO QKNFSAID (NUMTRANSVENDA, NUMPED, NUMNOTA, SERIE, ESPECIE, SITUACAONFE, "
      "DTSAIDA, CODFILIAL, CODFILIALNF, CODCLI, CODCLINF, CODUSUR, CONDVENDA, TIPOVENDA, "
      "VLTOTAL, VLTOTALNF, VLTOTGER) VALUES (?1, ?2, ?3, '1', 'NE', 100, ?4, ?5, ?5, ?6, ?6, ?7, "
      "?8, 'VV', ?9, ?9, ?9)",
      {transaction, o.number, number, now, r[0], r[1], r[2], r[3], r[4]});
  // Writes one row per item in NUMSEQ order, with QTDEVOL starting at 0; ReturnOrder later sets it
  // to QT for this transaction.
  Run(db,
      "INSERT INTO QKMOV (NUMTRANSVENDA, CODOPER, DTMOV, CODFILIAL, CODPROD, QT, QTCONT, "
      "QTDEVOL, PUNIT) SELECT ?1, 'S', ?2, ?3, CODPROD, QT, QT, 0, PVENDA FROM QKPEDI "
      "WHERE NUMPED = ?4 ORDER BY NUMSEQ",
      {transaction, now, r[0], o.number});
  Run(db, "INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE) VALUES (?1, 'S', ?2)",
      {transaction, InvoiceXml(number, transaction, now, true, value_as_double(r[4]))});
  Run(db, "UPDATE QKPEDC SET POSICAO = 'F', NUMTRANSVENDA = ?2 WHERE NUMPED = ?1",
      {o.number, transaction});
  Run(db, "UPDATE QKPEDI SET POSICAO = 'F' WHERE NUMPED = ?1", {o.number});
  return OrderText(o) + " invoiced: invoice " + std::to_string(number) + ", sales transaction " +
         std::to_string(transaction);
}

// Needs an invoiced, unreturned order with no delivery date, no load and no posting code. Each
// dispatch opens a load of its own, and that load's number goes to both the order and the sale's
// invoice.
std::string DispatchOrder(sqlite3* db, const OrderRef& ref, const std::string& posting_code) {
  const ErpOrder o = Find(db, ref);
  RequireInvoiced(db, o);
  if (o.delivered) throw Exception(OrderText(o) + " was delivered already");
  if (o.load || o.posted) throw Exception(OrderText(o) + " was dispatched already");
  const int64_t load = erp_sql::NextNumber(db, "PROXNUMCAR", "SELECT MAX(NUMCAR) FROM QKCARREG");
  Run(db, "INSERT INTO QKCARREG (NUMCAR, DTSAIDA, DESTINO) VALUES (?1, ?2, 'ENTREGA E-COMMERCE')",
      {load, erp_sql::Now(db)});
  // An empty posting code is stored as NULL, so the posted flag stays false and only the load
  // marks the order as dispatched.
  Run(db, "UPDATE QKPEDC SET NUMCAR = ?2, CODPOSTAGEM = ?3 WHERE NUMPED = ?1",
      {o.number, load, posting_code.empty() ? db::Value{} : db::Value{posting_code}});
  Run(db, "UPDATE QKNFSAID SET NUMCAR = ?2 WHERE NUMTRANSVENDA = ?1", {o.transaction, load});
  return OrderText(o) + " dispatched on load " + std::to_string(load) +
         (posting_code.empty() ? "" : ", posting code " + posting_code);
}

std::string DeliverOrder(sqlite3* db, const OrderRef& ref) {
  const ErpOrder o = Find(db, ref);
  RequireInvoiced(db, o);
  if (o.delivered) throw Exception(OrderText(o) + " was delivered already");
  if (!o.load && !o.posted) throw Exception(OrderText(o) + " has not been dispatched");
  const std::string now = erp_sql::Now(db);
  Run(db, "UPDATE QKPEDC SET DTENTREGA = ?2 WHERE NUMPED = ?1", {o.number, now});
  // Only the order's own load is closed. Because DispatchOrder opens a new load per order, closing
  // it touches no other order's load.
  if (o.load) Run(db, "UPDATE QKCARREG SET DTFECHA = ?2 WHERE NUMCAR = ?1", {o.load, now});
  return OrderText(o) + " delivered";
}

// Needs an invoiced order that has not been returned; dispatch and delivery are not required. The
// entry transaction and the invoice number come from counters, the invoice number from the
// sequence shared with sales invoices.
std::string ReturnOrder(sqlite3* db, const OrderRef& ref, const std::string& reason) {
  const ErpOrder o = Find(db, ref);
  RequireInvoiced(db, o);
  const std::string why = reason.empty() ? "Devolução pelo cliente" : reason;
  // The reason is matched exactly among rows of kind 'ED'. An unknown reason gets a code one above
  // the highest code in the whole table (1 when the table is empty). It is then read back, so
  // kind[0][0] holds the code either way.
  auto kind = Rows(db, "SELECT CODDEVOL FROM QKTABDEV WHERE TIPO = 'ED' AND MOTIVO = ?1", {why});
  if (kind.empty()) {
    Run(db,
        "INSERT INTO QKTABDEV (CODDEVOL, MOTIVO, TIPO) "
        "SELECT IFNULL(MAX(CODDEVOL), 0) + 1, ?1, 'ED' FROM QKTABDEV",
        {why});
    kind = Rows(db, "SELECT CODDEVOL FROM QKTABDEV WHERE TIPO = 'ED' AND MOTIVO = ?1", {why});
  }
  const int64_t entry =
      erp_sql::NextNumber(db, "PROXNUMTRANSENT", "SELECT MAX(NUMTRANSENT) FROM QKNFENT");
  const int64_t number = NextInvoiceNumber(db);
  const std::string now = erp_sql::Now(db);
  const auto& r = o.row;
  // Copies the customer (r[1]), the branch (r[0]) and the full order total (r[4]). Together with
  // QTDEVOL = QT below, the whole order is returned at once.
  Run(db,
      "INSERT INTO QKNFENT (NUMTRANSENT, NUMNOTA, SERIE, DTEMISSAO, CODCLI, CODFILIAL, CODDEVOL, "
      "VLTOTAL) VALUES (?1, ?2, '1', ?3, ?4, ?5, ?6, ?7)",
      {entry, number, now, r[1], r[0], kind[0][0], r[4]});
  // This row is what Returned reads. It also stops the cancellation procedure, which refuses any
  // invoice with a return against it.
  Run(db,
      "INSERT INTO QKESTCOM (NUMTRANSVENDA, NUMTRANSENT, DTESTORNO, VLESTORNO) "
      "VALUES (?1, ?2, ?3, ?4)",
      {o.transaction, entry, now, r[4]});
  Run(db, "UPDATE QKMOV SET QTDEVOL = QT WHERE NUMTRANSVENDA = ?1", {o.transaction});
  Run(db, "INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE) VALUES (?1, 'E', ?2)",
      {entry, InvoiceXml(number, entry, now, false, value_as_double(r[4]))});
  return OrderText(o) + " returned: return invoice " + std::to_string(number) +
         ", entry transaction " + std::to_string(entry);
}

// The file must already exist, and it is opened without SQLITE_OPEN_CREATE, so a wrong path is
// refused rather than creating an empty database.
std::string RunErpAction(const ErpActionOptions& options) {
  if (!std::filesystem::is_regular_file(options.path))
    throw Exception("no embedded ERP database at " + options.path);
  if (options.order.erp_number == 0 && options.order.web_number == 0)
    throw Exception("name the order by its ERP number or its web number");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(options.path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  // sqlite3_open_v2 can hand back a handle even when it fails. The handle is therefore wrapped
  // before rc is checked, and sqlite3_errmsg reads the reason from it.
  Connection db(raw);
  if (rc != SQLITE_OK) throw Exception("cannot open " + options.path + ": " + sqlite3_errmsg(raw));
  sqlite3_busy_timeout(raw, 5000);
  InstallColumnSizeFunctions(raw);
  return InTransaction(raw, [&] {
    switch (options.action) {
      case ErpAction::kInvoice:
        return InvoiceOrder(raw, options.order);
      case ErpAction::kDispatch:
        return DispatchOrder(raw, options.order, options.posting_code);
      case ErpAction::kDeliver:
        return DeliverOrder(raw, options.order);
      case ErpAction::kReturn:
        return ReturnOrder(raw, options.order, options.return_reason);
    }
    // Reached only for an action value outside the four cases: nothing is written, the transaction
    // commits and the returned line is empty.
    return std::string();
  });
}

}  // namespace qk::embedded_erp
