// The ERP's cancellation of an invoice and its order.
#include <cmath>
#include <string>
#include <vector>

#include "db/ora_error.h"
#include "embedded_erp/procedures.h"
#include "embedded_erp/procedures_sql.h"

namespace qk::embedded_erp {
namespace {

using db::value_as_integer;
using db::value_as_string;
using erp_sql::Rows;
using erp_sql::Run;

// The routine of the ERP that cancels invoices.
constexpr int64_t kRotinaCancelamentoNota = 1305;

// True for an empty string and for one made only of spaces, tabs and line breaks.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Why the invoice of `transaction` cannot be cancelled, or "" when it can.
std::string Impedimento(sqlite3* db, const std::string& employee, int64_t transaction,
                        const std::string& reason) {
  // The first failing check wins, in this order: employee, reason, invoice exists, invoice not
  // cancelled, no return against it, its order exists, order not delivered, order not dispatched.
  const std::string t = std::to_string(transaction);
  if (Blank(employee)) return "Funcionário responsável pelo cancelamento não informado.";
  if (Blank(reason)) return "Motivo do cancelamento não informado.";
  const auto invoice =
      Rows(db, "SELECT NUMPED, DTCANCEL FROM QKNFSAID WHERE NUMTRANSVENDA = ?1", {transaction});
  if (invoice.empty()) return "Nota fiscal da transação " + t + " não encontrada.";
  if (!db::is_null(invoice[0][1])) return "A nota fiscal da transação " + t + " já está cancelada.";
  if (!Rows(db, "SELECT 1 FROM QKESTCOM WHERE NUMTRANSVENDA = ?1", {transaction}).empty())
    return "A nota fiscal da transação " + t + " possui devolução e não pode ser cancelada.";
  const auto order = Rows(db, "SELECT DTENTREGA, NUMCAR, CODPOSTAGEM FROM QKPEDC WHERE NUMPED = ?1",
                          {invoice[0][0]});
  if (order.empty()) return "O pedido da nota fiscal da transação " + t + " não foi encontrado.";
  if (!db::is_null(order[0][0]))
    return "O pedido " + value_as_string(invoice[0][0]) + " já foi entregue ao cliente.";
  // A load or a posting code alone is enough to count as dispatched, matching what DispatchOrder
  // writes.
  if (!db::is_null(order[0][1]) || !db::is_null(order[0][2]))
    return "O pedido " + value_as_string(invoice[0][0]) + " já foi despachado.";
  return "";
}

}  // namespace

// A refusal is not an error: the reason goes into the fourth argument, nothing is written, and the
// call returns normally. Only a wrong argument count raises.
void CancelarNotaFiscal(sqlite3* db, std::vector<db::Value>& args) {
  if (args.size() != 4) {
    throw db::EOraError(6550,
                        "PLS-00306: wrong number or types of arguments in call to "
                        "'P_QK_CACELA_NF'");
  }
  const std::string employee = value_as_string(args[0]);
  // The transaction arrives as a number and is truncated toward zero, so 12.9 becomes 12.
  const int64_t transaction = static_cast<int64_t>(std::trunc(db::value_as_double(args[1])));
  const std::string reason = value_as_string(args[2]);

  const std::string why = Impedimento(db, employee, transaction, reason);
  if (!why.empty()) {
    args[3] = why;
    return;
  }

  // The employee's name is matched case-insensitively. A name with no QKUSUARI row still cancels,
  // with CODFUNCCANC left NULL.
  const auto clerk =
      Rows(db, "SELECT CODUSUR FROM QKUSUARI WHERE UPPER(NOME) = UPPER(?1)", {employee});
  const db::Value clerk_code = clerk.empty() ? db::Value{} : clerk[0][0];
  const std::string now = erp_sql::Now(db);
  const std::string today = erp_sql::Today(db);
  // Impedimento has already found this invoice row, so its first row is read directly.
  const int64_t order = value_as_integer(
      Rows(db, "SELECT NUMPED FROM QKNFSAID WHERE NUMTRANSVENDA = ?1", {transaction})[0][0]);

  Run(db, "UPDATE QKNFSAID SET DTCANCEL = ?2 WHERE NUMTRANSVENDA = ?1", {transaction, now});
  // Copies the order as it stands, including its NUMCAR, before its position changes. ?3 is
  // today's date and ?4 the full current time.
  Run(db,
      "INSERT INTO QKNFCAN (NUMPED, NUMPEDRCA, NUMPEDCLI, NUMTRANSVENDA, DATAEMISSAO, DATACANC, "
      "HORACANC, CODFUNCCANC, MOTIVO, DESCRICAO, CODROTINA, VLTOTAL, CODCLI, NUMCAR, CODUSUR, "
      "NUMORCA, NUMORCAFILIAL, CODPLPAG, CODCOB, CODFILIAL, ORIGEMPED, CONDVENDA, TOTPESO, "
      "TOTVOLUME) "
      "SELECT C.NUMPED, C.NUMPEDRCA, C.NUMPEDCLI, ?2, N.DTSAIDA, ?3, ?4, ?5, ?6, "
      "'Cancelamento de nota fiscal', ?7, C.VLTOTAL, C.CODCLI, C.NUMCAR, C.CODUSUR, C.NUMORCA, "
      "C.NUMORCAFILIAL, C.CODPLPAG, C.CODCOB, C.CODFILIAL, C.ORIGEMPED, C.CONDVENDA, C.TOTPESO, "
      "C.TOTVOLUME FROM QKPEDC C, QKNFSAID N "
      "WHERE C.NUMPED = ?1 AND N.NUMTRANSVENDA = ?2",
      {order, transaction, today, now, clerk_code, reason, kRotinaCancelamentoNota});
  // Writes one row per order item, each carrying the header's customer and load.
  Run(db,
      "INSERT INTO QKNFCANITEM (NUMPED, NUMSEQ, DATAEMISSAO, DATACANC, HORACANC, CODFUNCCANC, "
      "MOTIVO, DESCRICAO, CODPROD, CODAUXILIAR, QT, PVENDA, PTABELA, PBASERCA, CODCLI, NUMCAR) "
      "SELECT I.NUMPED, I.NUMSEQ, I.DATA, ?2, ?3, ?4, ?5, 'Cancelamento de nota fiscal', "
      "I.CODPROD, I.CODAUXILIAR, I.QT, I.PVENDA, I.PTABELA, I.PBASERCA, C.CODCLI, C.NUMCAR "
      "FROM QKPEDI I, QKPEDC C WHERE I.NUMPED = C.NUMPED AND C.NUMPED = ?1",
      {order, today, now, clerk_code, reason});
  // Position 'C' on the header and items is what InvoiceOrder and RequireInvoiced refuse, and it
  // keeps the order out of web-number lookups.
  Run(db, "UPDATE QKPEDC SET POSICAO = 'C' WHERE NUMPED = ?1", {order});
  Run(db, "UPDATE QKPEDI SET POSICAO = 'C' WHERE NUMPED = ?1", {order});
  args[3] = std::string("OK");
}

}  // namespace qk::embedded_erp
