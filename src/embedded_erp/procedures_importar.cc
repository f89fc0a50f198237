// The ERP's import of one web order.
#include <cmath>
#include <string>
#include <vector>

#include "db/ora_error.h"
#include "embedded_erp/procedures.h"
#include "embedded_erp/procedures_sql.h"
#include "embedded_erp/return_codes.h"

namespace qk::embedded_erp {
namespace {

using db::value_as_double;
using db::value_as_integer;
using db::value_as_string;
using erp_sql::Rows;
using erp_sql::Run;

// Joins the codes with ';' and no trailing separator, so {3, 7} gives "3;7" and an empty list
// gives "".
std::string Codes(const std::vector<int>& codes) {
  std::string text;
  for (const int c : codes) text += (text.empty() ? "" : ";") + std::to_string(c);
  return text;
}

// Searches kReturnCodes in order; an unknown code gives an empty description.
const char* Description(int code) {
  for (const auto& c : kReturnCodes)
    if (c.code == code) return c.description;
  return "";
}

// Holds the return codes found for one temporary item, keyed by its NUMSEQ so they can be written
// back to that item.
struct ItemCheck {
  int64_t numseq;
  std::vector<int> codes;
};

}  // namespace

// Checks the whole temporary order before writing anything to the ERP's own tables, so a refused
// order only updates QKPEDCTEMP and QKPEDITEMP. Checks accumulate instead of stopping at the
// first, so one call reports every problem of the header and of each item.
void ImportarPedidoWeb(sqlite3* db, std::vector<db::Value>& args) {
  if (args.size() != 3) {
    throw db::EOraError(6550,
                        "PLS-00306: wrong number or types of arguments in call to "
                        "'IMPORTAR_PEDIDO_WEB'");
  }
  // web stays a double and is bound as such in every query on the temporary tables and as the new
  // order's NUMPEDWEB.
  const double web = value_as_double(args[0]);
  const int64_t integrator = value_as_integer(args[1]);
  const int64_t seller = value_as_integer(args[2]);
  const db::Value web_v = web;
  const db::Value integrator_v = integrator;

  const auto header = Rows(db,
                           "SELECT CODFILIAL, CODCLI, CODCOB, CODPLPAG, DATA, CONDVENDA, "
                           "VLFRETE, VLOUTRASDESP, NUMPEDCLI, NUMPEDRCA "
                           "FROM QKPEDCTEMP WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
                           {web_v, integrator_v});
  if (header.empty()) {
    throw db::EOraError(20001, "Pedido web " + value_as_string(web_v) + " da integradora " +
                                   std::to_string(integrator) + " não encontrado para importação.");
  }
  const auto& h = header[0];
  const std::string now = erp_sql::Now(db);

  // An ERP order with the same web number and integrator, in any position including cancelled,
  // turns the call into a no-op apart from the header's return code and import date. The items are
  // left untouched.
  if (!Rows(db, "SELECT 1 FROM QKPEDC WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
            {web_v, integrator_v})
           .empty()) {
    Run(db,
        "UPDATE QKPEDCTEMP SET CODRETORNO = ?3, DTIMPORTACAO = ?4 "
        "WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
        {web_v, integrator_v, std::to_string(return_code::kAlreadyImported), now});
    return;
  }

  // What the header refers to.
  std::vector<int> header_codes;
  const auto customer =
      Rows(db, "SELECT BLOQUEIO, DTEXCLUSAO FROM QKCLIENT WHERE CODCLI = ?1", {h[1]});
  if (customer.empty()) {
    header_codes.push_back(return_code::kCustomerNotFound);
  } else if (value_as_string(customer[0][0]) == "S" || !db::is_null(customer[0][1])) {
    header_codes.push_back(return_code::kCustomerBlocked);
  }
  if (Rows(db, "SELECT 1 FROM QKPLPAG WHERE CODPLPAG = ?1", {h[3]}).empty())
    header_codes.push_back(return_code::kPlanNotFound);
  if (Rows(db, "SELECT 1 FROM QKCOB WHERE CODCOB = ?1", {h[2]}).empty())
    header_codes.push_back(return_code::kChargingNotFound);
  if (Rows(db, "SELECT 1 FROM QKFILIAL WHERE CODIGO = ?1", {h[0]}).empty())
    header_codes.push_back(return_code::kBranchNotFound);
  if (Rows(db, "SELECT 1 FROM QKUSUARI WHERE CODUSUR = ?1", {seller}).empty())
    header_codes.push_back(return_code::kSellerNotFound);

  // The items, each against the product it names.
  const auto items = Rows(db,
                          "SELECT I.NUMSEQ, I.CODPROD, I.QT, I.PVENDA, P.CODPROD, P.DTEXCLUSAO, "
                          "P.CODAUXILIAR, P.PESOBRUTO FROM QKPEDITEMP I "
                          "LEFT JOIN QKPRODUT P ON P.CODPROD = I.CODPROD "
                          "WHERE I.NUMPEDWEB = ?1 AND I.INTEGRADORA = ?2 ORDER BY I.NUMSEQ",
                          {web_v, integrator_v});
  if (items.empty()) header_codes.push_back(return_code::kNoItems);
  std::vector<ItemCheck> checks;
  bool items_refused = false;
  for (const auto& i : items) {
    ItemCheck check{value_as_integer(i[0]), {}};
    // Missing and inactive exclude each other, while quantity and price are checked independently,
    // so one item can carry up to three codes.
    if (db::is_null(i[4])) {
      check.codes.push_back(return_code::kProductNotFound);
    } else if (!db::is_null(i[5])) {
      check.codes.push_back(return_code::kProductInactive);
    }
    if (value_as_double(i[2]) <= 0) check.codes.push_back(return_code::kInvalidQuantity);
    if (value_as_double(i[3]) <= 0) check.codes.push_back(return_code::kPriceBelowMinimum);
    items_refused = items_refused || !check.codes.empty();
    checks.push_back(std::move(check));
  }

  // Codes from an earlier attempt are cleared first, so that after a refusal only the items
  // refused this time carry a code.
  Run(db, "UPDATE QKPEDITEMP SET CODRETORNO = NULL WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
      {web_v, integrator_v});
  if (!header_codes.empty() || items_refused) {
    // The header's CODRETORNO stays NULL when only items are refused, and the reason then speaks
    // of the items. Otherwise the reason names the first header code.
    const std::string reason =
        header_codes.empty()
            ? std::string("Pedido não importado: há itens que não puderam ser importados.")
            : std::string("Pedido não importado: ") + Description(header_codes.front());
    Run(db,
        "UPDATE QKPEDCTEMP SET CODRETORNO = ?3, OBSERVACAO_QK = ?4, DTIMPORTACAO = ?5, "
        "IMPORTADO = 'N' WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
        {web_v, integrator_v, header_codes.empty() ? db::Value{} : db::Value{Codes(header_codes)},
         reason, now});
    for (const auto& c : checks) {
      if (c.codes.empty()) continue;
      Run(db,
          "UPDATE QKPEDITEMP SET CODRETORNO = ?4 "
          "WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2 AND NUMSEQ = ?3",
          {web_v, integrator_v, c.numseq, Codes(c.codes)});
    }
    return;
  }

  // The ERP order.
  const int64_t number = erp_sql::NextNumber(db, "PROXNUMPED", "SELECT MAX(NUMPED) FROM QKPEDC");
  // The total is freight plus other expenses plus quantity times price for each item, rounded to
  // cents when stored. For example, freight 10 with two units at 5.125 gives 20.25.
  double total = value_as_double(h[6]) + value_as_double(h[7]);
  double weight = 0;
  for (const auto& i : items) {
    total += value_as_double(i[2]) * value_as_double(i[3]);
    // The weight sums quantity times each product's gross weight; TOTVOLUME is that weight divided
    // by 250.
    weight += value_as_double(i[2]) * value_as_double(i[7]);
  }
  // Missing fields take defaults: the order date becomes today, NUMPEDRCA the web number and
  // CONDVENDA 1.
  const db::Value day = db::is_null(h[4]) ? db::Value{erp_sql::Today(db)} : h[4];
  Run(db,
      "INSERT INTO QKPEDC (NUMPED, NUMPEDWEB, NUMPEDRCA, NUMPEDCLI, INTEGRADORA, POSICAO, DATA, "
      "CODFILIAL, CODCLI, CODUSUR, CODPLPAG, CODCOB, CONDVENDA, ORIGEMPED, VLTOTAL, TOTPESO, "
      "TOTVOLUME) VALUES (?1, ?2, ?3, ?4, ?5, 'L', ?6, ?7, ?8, ?9, ?10, ?11, ?12, 'W', ?13, ?14, "
      "?15)",
      {number, web_v, db::is_null(h[9]) ? web_v : h[9], h[8], integrator_v, day, h[0], h[1], seller,
       h[3], h[2], db::is_null(h[5]) ? db::Value{int64_t{1}} : h[5], std::round(total * 100) / 100,
       weight, weight / 250.0});
  for (const auto& i : items) {
    // The sale price fills PVENDA, PTABELA and PBASERCA with no discount, and each item starts in
    // position 'L' like the header.
    Run(db,
        "INSERT INTO QKPEDI (NUMPED, NUMSEQ, DATA, CODCLI, CODUSUR, CODPROD, CODAUXILIAR, QT, "
        "PVENDA, PTABELA, PBASERCA, PERDESC, POSICAO) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9, ?9, 0, 'L')",
        {number, i[0], day, h[1], seller, i[1], i[6], i[2], i[3]});
  }
  // The link to the new ERP order and IMPORTADO 'S' are written only after the order exists. Any
  // OBSERVACAO_QK left by an earlier refusal is cleared.
  Run(db,
      "UPDATE QKPEDCTEMP SET NUMPED = ?3, IMPORTADO = 'S', DTIMPORTACAO = ?4, CODRETORNO = ?5, "
      "OBSERVACAO_QK = NULL WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
      {web_v, integrator_v, number, now, std::to_string(return_code::kImported)});
  Run(db, "UPDATE QKPEDITEMP SET CODRETORNO = ?3 WHERE NUMPEDWEB = ?1 AND INTEGRADORA = ?2",
      {web_v, integrator_v, std::to_string(return_code::kItemImported)});
}

}  // namespace qk::embedded_erp
