// What the ERP's own people do to an order after the shop sent it, which a
// shop cannot do over SOAP: invoice it, dispatch it, record its delivery,
// take back its goods. For demos and tests of the order operations on the
// embedded ERP (`ecommerce_qk erp …`).
//
// Each action runs in one transaction on the database file, checks that the
// order is at a stage where the action makes sense, and raises qk::Exception
// with the reason otherwise (nothing written then).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace qk::embedded_erp {

// The order an action concerns: its ERP number, or else the web number of a
// live (not cancelled) ERP order of the service's integrator.
struct OrderRef {
  int64_t erp_number = 0;
  double web_number = 0;
};

enum class ErpAction { kInvoice, kDispatch, kDeliver, kReturn };

struct ErpActionOptions {
  std::string path;  // the embedded ERP's database file
  ErpAction action = ErpAction::kInvoice;
  OrderRef order;
  std::string posting_code;   // dispatch: the carrier's tracking code (optional)
  std::string return_reason;  // return: the reason (optional)
};

// Invoice: an outgoing invoice (new sales transaction and number) with its
// stock movements and electronic document; the order goes to position "F".
std::string InvoiceOrder(sqlite3* db, const OrderRef& order);
// Dispatch: an invoiced order leaves on a new load, with an optional posting
// code.
std::string DispatchOrder(sqlite3* db, const OrderRef& order, const std::string& posting_code);
// Deliver: a dispatched order reaches the customer (its delivery date).
std::string DeliverOrder(sqlite3* db, const OrderRef& order);
// Return: the customer sends an invoiced order back: a return invoice linked
// to the sale, with a return reason of kind "ED".
std::string ReturnOrder(sqlite3* db, const OrderRef& order, const std::string& reason);

// Opens the file and runs one action; a line saying what was done.
std::string RunErpAction(const ErpActionOptions& options);

}  // namespace qk::embedded_erp
