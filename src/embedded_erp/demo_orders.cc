// The demo orders: web orders of integrator 19 at every stage the service can
// see (waiting for import, import refused, in the ERP, invoiced, dispatched,
// delivered, returned, cancelled before and after invoicing), written as the
// service, the import procedure and the ERP's own routines leave them; and
// orders of other sales channels, which the service must not see.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "embedded_erp/demo_context.h"
#include "embedded_erp/return_codes.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp::demo {
namespace {

// The point an order has reached; Write derives from it which numbers an order draws and which
// tables get its rows.
enum class Stage {
  kWaiting,
  kImportRefused,
  kInErp,
  kInvoiced,
  kDispatched,
  kDelivered,
  kReturned,
  kCancelled,
  kInvoiceCancelled,
};

// One cycle of stages; the orders repeat it so every stage is present.
constexpr Stage kCycle[] = {
    Stage::kWaiting,    Stage::kInErp,      Stage::kInvoiced,   Stage::kDelivered,
    Stage::kDispatched, Stage::kWaiting,    Stage::kInErp,      Stage::kImportRefused,
    Stage::kInvoiced,   Stage::kDelivered,  Stage::kDispatched, Stage::kCancelled,
    Stage::kInErp,      Stage::kReturned,   Stage::kWaiting,    Stage::kInvoiced,
    Stage::kDelivered,  Stage::kDispatched, Stage::kInErp,      Stage::kInvoiceCancelled,
};

// product points into DemoContext's sellable vector, so that vector must not change while orders
// are being written.
struct Item {
  const SellableProduct* product;
  int quantity;
};

// Filled in two steps: InsertOrders sets stage, buyer, branch, placing time, items and freight,
// then Write draws number, transaction, invoice, invoice time and load from the context counters.
// A zero means not drawn, and the writers test these fields as booleans to choose between NULL and
// a value.
struct Order {
  Stage stage = Stage::kWaiting;
  bool web = true;
  int64_t web_number = 0;
  const Buyer* buyer = nullptr;
  std::string branch;
  // Other-channel orders replace this with a seller from 1 to 8.
  int seller = kEcommerceSeller;
  std::time_t placed = 0;
  std::vector<Item> items;
  double freight = 0;
  int64_t number = 0;       // ERP order number, 0 while temporary
  int64_t transaction = 0;  // sales transaction of the invoice
  int64_t invoice = 0;
  std::time_t invoiced = 0;
  int64_t load = 0;

  // Sum of quantity times unit price; for example, 2 × 10.50 + 1 × 4.00 gives 25.00. An order
  // without items gives 0.
  double ItemsTotal() const {
    double total = 0;
    for (const auto& i : items) total += i.quantity * i.product->price;
    return total;
  }
  // Used as the order's TOTPESO, and divided by 250 as its TOTVOLUME.
  double Weight() const {
    double total = 0;
    for (const auto& i : items) total += i.quantity * i.product->weight;
    return total;
  }
};

// Replaces the five XML special characters and copies every other byte unchanged; the bytes of
// multi-byte UTF-8 characters are never one of these five, so accented text passes through intact.
std::string EscapeXml(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Two decimals with rounding, as 12.5 gives "12.50" and 3.456 gives "3.46".
std::string Amount(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// An authorised electronic invoice (NF-e 4.00) as the tax authority returns it.
std::string InvoiceXml(const Order& o, int64_t number, int64_t transaction, std::time_t issued,
                       bool outgoing) {
  // Branch codes are numeric text ("1", "2", "3" or an online branch); std::stoi throws on text
  // that does not start with a number.
  const int branch_number = std::stoi(o.branch);
  const std::string issuer = Digits(Cnpj(kCompanyCnpjRoot, branch_number));
  const std::string key = NfeAccessKey(35, issued, issuer, 1, number, transaction * 7919);
  const std::string date = FormatDate(issued);
  // Assumes FormatDate puts a single separator at index 10 between date and time: it keeps the
  // first ten characters, inserts 'T', appends the rest and adds a -03:00 offset.
  const std::string when = date.substr(0, 10) + "T" + date.substr(11) + "-03:00";
  // Decides idDest (1 or 2) and which CFOP pair each item gets.
  const bool same_state = o.buyer->uf == "SP";
  // A formatted CNPJ is 18 characters long and a formatted CPF 14, so a document longer than 14
  // characters is tagged as CNPJ and anything else as CPF; only the digits are written.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe "
      "Id=\"NFe" +
      key + "\" versao=\"4.00\"><ide><cUF>35</cUF><natOp>" +
      (outgoing ? "VENDA DE MERCADORIA" : "DEVOLUÇÃO DE VENDA") +
      "</natOp><mod>55</mod><serie>1</serie><nNF>" + std::to_string(number) + "</nNF><dhEmi>" +
      when + "</dhEmi><tpNF>" + (outgoing ? "1" : "0") + "</tpNF><idDest>" +
      (same_state ? "1" : "2") + "</idDest><tpAmb>1</tpAmb></ide><emit><CNPJ>" + issuer +
      "</CNPJ><xNome>AURORA COMÉRCIO DE UTILIDADES DOMÉSTICAS LTDA</xNome><enderEmit>"
      "<xMun>SÃO PAULO</xMun><UF>SP</UF></enderEmit></emit><dest>" +
      (o.buyer->document.size() > 14 ? "<CNPJ>" : "<CPF>") + Digits(o.buyer->document) +
      (o.buyer->document.size() > 14 ? "</CNPJ>" : "</CPF>") + "<xNome>" +
      EscapeXml(o.buyer->name) + "</xNome><enderDest><UF>" + o.buyer->uf +
      "</UF></enderDest></dest>";
  // nItem counts from 1 in the order of o.items.
  int position = 0;
  for (const auto& i : o.items) {
    // CFOP follows direction and state: a sale is 5102 in the same state and 6102 otherwise, a
    // return 1202 or 2202.
    xml += "<det nItem=\"" + std::to_string(++position) + "\"><prod><cProd>" +
           std::to_string(i.product->code) + "</cProd><cEAN>" + std::to_string(i.product->barcode) +
           "</cEAN><xProd>" + EscapeXml(i.product->description) + "</xProd><CFOP>" +
           (outgoing ? (same_state ? "5102" : "6102") : (same_state ? "1202" : "2202")) +
           "</CFOP><uCom>UN</uCom><qCom>" + std::to_string(i.quantity) + ".0000</qCom><vUnCom>" +
           Amount(i.product->price) + "</vUnCom><vProd>" + Amount(i.quantity * i.product->price) +
           "</vProd></prod></det>";
  }
  // vNF is items plus freight, the same total the ERP header and invoice rows store.
  xml += "<total><ICMSTot><vProd>" + Amount(o.ItemsTotal()) + "</vProd><vFrete>" +
         Amount(o.freight) + "</vFrete><vNF>" + Amount(o.ItemsTotal() + o.freight) +
         "</vNF></ICMSTot></total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + key +
         "</chNFe><dhRecbto>" + when + "</dhRecbto><nProt>1352" +
         std::to_string(100000000 + transaction) +
         "</nProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
         "</protNFe></nfeProc>";
  return xml;
}

// Prepares its twelve insert statements once in the constructor and reuses them for every order.
// It holds a reference to the DemoContext, whose database, counters and generator it uses, so the
// context must outlive it.
class OrderWriter {
 public:
  // Each Run call passes its arguments in the order ?1, ?2 and so on, and a number used twice
  // binds one value to two columns: ?5 fills CODFILIAL and CODFILIALNF of the temporary header, ?2
  // fills NUMPEDWEB and NUMPEDRCA of QKPEDC, and ?9 fills all three prices of QKPEDI.
  explicit OrderWriter(DemoContext& context)
      : c_(context),
        temp_header_(context.db,
                     "INSERT INTO QKPEDCTEMP (NUMPEDWEB, NUMPEDCLI, NUMPEDRCA, NUMPEDORIGEM, "
                     "TIPOINTEGRACAO, INTEGRADORA, CODFILIAL, CODCLI, CODUSUR, DATA, DTENTREGA, "
                     "CODCOB, CODPLPAG, OBSINTEGRACAO1, IMPORTADO, CODFORNECFRETE, VLFRETE, OBS1, "
                     "CODFILIALNF, VLTROCO, CONDVENDA, PRAZOMEDIO, CODAUTORIZACAOTEFWEB, "
                     "VLDESCONTOCUPOM, CUPOMDESCONTO, NSUTEF, VALIDARNIVELVENDA, "
                     "VLDESCONTOFINANCEIRO, TRANSACAO, DTABERTURAPEDPALM, VLOUTRASDESP, NUMPED, "
                     "DTIMPORTACAO, OBSERVACAO_QK, CODRETORNO) VALUES (?1, ?2, ?3, 0, 'W', ?4, "
                     "?5, ?6, ?7, ?8, ?9, ?10, ?11, 'IMPORTAÇÃO SERVIÇOS E-COMMERCE', ?12, 0, ?13, "
                     "?14, ?5, 0, 1, 0, ?15, ?16, ?17, ?18, 'N', ?16, 0, ?19, 0, ?20, ?21, ?22, "
                     "?23)"),
        temp_item_(context.db,
                   "INSERT INTO QKPEDITEMP (NUMPEDWEB, NUMPEDCLI, NUMPEDRCA, TIPOINTEGRACAO, "
                   "CODCLI, CODUSUR, DATA, CODPROD, QT, NUMSEQ, PVENDA, PERDESC, INTEGRADORA, "
                   "IDVENDA, CODRETORNO) VALUES (?1, ?2, ?1, 'W', ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0, "
                   "?10, 0, ?11)"),
        header_(context.db,
                "INSERT INTO QKPEDC (NUMPED, NUMPEDWEB, NUMPEDRCA, NUMPEDCLI, INTEGRADORA, "
                "POSICAO, DATA, DTENTREGA, CODFILIAL, CODCLI, CODUSUR, CODPLPAG, CODCOB, "
                "CONDVENDA, ORIGEMPED, VLTOTAL, TOTPESO, TOTVOLUME, NUMCAR, NUMTRANSVENDA, "
                "CODPOSTAGEM) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, 1, "
                "?13, ?14, ?15, ?16, ?17, ?18, ?19)"),
        item_(context.db,
              "INSERT INTO QKPEDI (NUMPED, NUMSEQ, DATA, CODCLI, CODUSUR, CODPROD, CODAUXILIAR, "
              "QT, PVENDA, PTABELA, PBASERCA, PERDESC, POSICAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
              "?7, ?8, ?9, ?9, ?9, 0, ?10)"),
        invoice_(context.db,
                 "INSERT INTO QKNFSAID (NUMTRANSVENDA, NUMPED, NUMNOTA, SERIE, ESPECIE, "
                 "SITUACAONFE, DTSAIDA, DTCANCEL, CODFILIAL, CODFILIALNF, CODCLI, CODUSUR, "
                 "CODSUPERVISOR, CONDVENDA, TIPOVENDA, CODFISCAL, NUMCAR, VLTOTAL, VLTOTALNF, "
                 "VLTOTGER, VLFRETE, VLOUTRASDESP, GERACP, BROKER, VENDAASSISTIDA) VALUES (?1, "
                 "?2, ?3, '1', 'NE', 100, ?4, ?5, ?6, ?6, ?7, ?8, 99, 1, 'VV', ?9, ?10, ?11, "
                 "?11, ?11, ?12, 0, 'S', 'N', 'N')"),
        movement_(context.db,
                  "INSERT INTO QKMOV (NUMTRANSVENDA, CODOPER, DTMOV, CODFILIAL, CODPROD, QT, "
                  "QTCONT, QTDEVOL, PUNIT) VALUES (?1, 'S', ?2, ?3, ?4, ?5, ?5, ?6, ?7)"),
        document_(context.db,
                  "INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE) "
                  "VALUES (?1, ?2, ?3)"),
        load_(context.db,
              "INSERT INTO QKCARREG (NUMCAR, DTSAIDA, DTFECHA, DTFECHACOMISSMOT, CODMOTORISTA, "
              "DESTINO) VALUES (?1, ?2, ?3, ?3, ?4, ?5)"),
        entry_(context.db,
               "INSERT INTO QKNFENT (NUMTRANSENT, NUMNOTA, SERIE, DTEMISSAO, CODCLI, CODFILIAL, "
               "CODDEVOL, VLTOTAL) VALUES (?1, ?2, '1', ?3, ?4, ?5, ?6, ?7)"),
        return_link_(context.db,
                     "INSERT INTO QKESTCOM (NUMTRANSVENDA, NUMTRANSENT, DTESTORNO, VLESTORNO) "
                     "VALUES (?1, ?2, ?3, ?4)"),
        cancellation_(context.db,
                      "INSERT INTO QKNFCAN (NUMPED, NUMPEDRCA, NUMPEDCLI, NUMTRANSVENDA, "
                      "DATAEMISSAO, DATACANC, HORACANC, CODFUNCCANC, MOTIVO, DESCRICAO, "
                      "CODROTINA, VLTOTAL, CODCLI, NUMCAR, CODUSUR, CODPLPAG, CODCOB, CODFILIAL, "
                      "ORIGEMPED, CONDVENDA, TOTPESO, TOTVOLUME) VALUES (?1, ?2, ?2, ?3, ?4, ?5, "
                      "?6, ?7, ?8, ?9, ?10, ?11, ?12, NULL, ?13, ?14, ?15, ?16, 'W', 1, ?17, "
                      "?18)"),
        cancelled_item_(context.db,
                        "INSERT INTO QKNFCANITEM (NUMPED, NUMSEQ, DATAEMISSAO, DATACANC, "
                        "HORACANC, CODFUNCCANC, MOTIVO, DESCRICAO, CODPROD, CODAUXILIAR, QT, "
                        "PVENDA, PTABELA, PBASERCA, CODCLI) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                        "?8, ?9, ?10, ?11, ?12, ?12, ?12, ?13)") {}

  // Draws the numbers first because every later writer reads them. A delivered order, for example,
  // draws an order number, a sales transaction, an invoice number, an invoice time and a load,
  // then gets temporary rows, ERP rows and invoice rows. A cancelled order draws an order number
  // but gets no QKPEDC rows, so only its cancellation rows carry that number.
  void Write(Order& o) {
    const bool imported = o.stage != Stage::kWaiting && o.stage != Stage::kImportRefused;
    const bool invoiced = o.stage == Stage::kInvoiced || o.stage == Stage::kDispatched ||
                          o.stage == Stage::kDelivered || o.stage == Stage::kReturned ||
                          o.stage == Stage::kInvoiceCancelled;
    if (imported) o.number = c_.next.order++;
    if (invoiced) {
      o.transaction = c_.next.sales_transaction++;
      o.invoice = c_.next.invoice++;
      // Invoiced one to three whole days after it was placed.
      o.invoiced = o.placed + static_cast<std::time_t>(c_.random.Between(1, 3)) * 86400;
    }
    // Only dispatched and delivered orders get a load; returned and invoice-cancelled orders are
    // invoiced without one.
    if (o.stage == Stage::kDispatched || o.stage == Stage::kDelivered) o.load = c_.next.load++;
    // Orders from other channels never get temporary rows.
    if (o.web) WriteTemporary(o, imported);
    if (imported && o.stage != Stage::kCancelled) WriteErpOrder(o);
    if (invoiced) WriteInvoice(o);
    if (o.stage == Stage::kReturned) WriteReturn(o);
    if (o.stage == Stage::kCancelled) {
      WriteCancellation(o, kServiceRoutine, "Cancelamento vindo do e-commerce.",
                        "Cliente desistiu da compra.");
    }
    if (o.stage == Stage::kInvoiceCancelled) {
      WriteCancellation(o, 1305, "Cancelamento de nota fiscal",
                        "Nota emitida com endereço de entrega incorreto.");
    }
  }

 private:
  // The temporary header and items as the service wrote them, with what the
  // import procedure left on them.
  void WriteTemporary(const Order& o, bool imported) {
    Random& r = c_.random;
    const std::string day = FormatDate(DayStart(o.placed, 0));
    const std::string web_text = std::to_string(o.web_number);
    std::optional<std::string> header_codes;
    std::optional<std::string> refusal;
    std::optional<std::string> attempted;
    std::string item_codes;
    // Imported orders get success codes; refused orders get a refusal text and codes. Both record
    // an attempt 1800 seconds after placing. Waiting orders keep all three NULL, and their item
    // codes stay empty.
    if (imported) {
      header_codes = std::to_string(return_code::kImported);
      item_codes = std::to_string(return_code::kItemImported);
      attempted = FormatDate(o.placed + 1800);
    } else if (o.stage == Stage::kImportRefused) {
      header_codes = std::to_string(return_code::kCreditLimitExceeded);
      refusal = "Pedido não importado: limite de crédito do cliente excedido.";
      // Item codes are joined with ';', the separator the return-code test splits on.
      item_codes = std::to_string(return_code::kInsufficientStock) + ";" +
                   std::to_string(return_code::kNoPriceInRegion);
      attempted = FormatDate(o.placed + 1800);
    }
    const bool coupon = r.Chance(0.2);
    const double discount = coupon ? r.Money(5, 30) : 0;
    // Only card payments get a card authorisation code and an NSU; other payments store NULL.
    const bool card = o.buyer->charging == "CARD";
    temp_header_.Run(
        o.web_number, web_text, o.web_number, kIntegrator, o.branch, o.buyer->code,
        kEcommerceSeller, day, FormatDate(DayStart(o.placed, -2)), o.buyer->charging, o.buyer->plan,
        imported ? "S" : "N", o.freight,
        r.Chance(0.3) ? std::optional<std::string>("Entregar em horário comercial.") : std::nullopt,
        card ? std::optional<std::string>(std::to_string(r.Between(100000, 999999))) : std::nullopt,
        discount, coupon ? std::optional<std::string>("BEMVINDO10") : std::nullopt,
        card ? std::optional<std::string>(std::to_string(r.Between(10000000, 99999999)))
             : std::nullopt,
        FormatDate(o.placed), imported ? std::optional<int64_t>(o.number) : std::nullopt, attempted,
        refusal, header_codes);
    int sequence = 0;
    for (const auto& i : o.items) {
      ++sequence;
      std::optional<std::string> codes;
      // An empty item_codes, as for waiting orders, leaves the item's CODRETORNO NULL.
      if (!item_codes.empty()) codes = item_codes;
      // Every fourth web number gets an extra price code on its second item; for example, 7000004
      // % 4 is 0.
      if (imported && sequence == 2 && o.web_number % 4 == 0) {
        codes = std::to_string(return_code::kPriceBelowMinimum) + ";" + item_codes;
      }
      // A refused order keeps codes on its first item only.
      if (o.stage == Stage::kImportRefused && sequence > 1) codes.reset();
      temp_item_.Run(o.web_number, web_text, o.buyer->code, kEcommerceSeller, day, i.product->code,
                     i.quantity, sequence, i.product->price, kIntegrator, codes);
    }
  }

  void WriteErpOrder(const Order& o) {
    std::string position = "F";
    // 'L' appears twice, so it is drawn about half the time; an order in the ERP is never 'C' or
    // 'F'.
    if (o.stage == Stage::kInErp) position = c_.random.Pick({"L", "L", "B", "M"});
    // Invoice-cancelled orders keep their rows at position 'C', alongside their QKNFCAN rows.
    if (o.stage == Stage::kInvoiceCancelled) position = "C";
    std::optional<std::string> delivered;
    if (o.stage == Stage::kDelivered) {
      delivered =
          FormatDate(o.invoiced + static_cast<std::time_t>(c_.random.Between(1, 6)) * 86400);
    }
    std::optional<std::string> posting;
    // Delivered orders always get a posting code, dispatched ones with probability 0.7.
    if (o.stage == Stage::kDelivered || (o.stage == Stage::kDispatched && c_.random.Chance(0.7))) {
      posting = "OB" + std::to_string(c_.random.Between(100000000, 999999999)) + "BR";
    }
    const auto web = o.web ? std::optional<int64_t>(o.web_number) : std::nullopt;
    const std::string day = FormatDate(DayStart(o.placed, 0));
    // ORIGEMPED is 'W' for web orders and 'F' otherwise; web fields are NULL when the order is not
    // from the web.
    header_.Run(o.number, web,
                o.web ? std::optional<std::string>(std::to_string(o.web_number)) : std::nullopt,
                o.web ? std::optional<int>(kIntegrator) : std::nullopt, position, day, delivered,
                o.branch, o.buyer->code, o.seller, o.buyer->plan, o.buyer->charging,
                o.web ? "W" : "F", o.ItemsTotal() + o.freight, o.Weight(), o.Weight() / 250.0,
                o.load ? std::optional<int64_t>(o.load) : std::nullopt,
                o.transaction ? std::optional<int64_t>(o.transaction) : std::nullopt, posting);
    int sequence = 0;
    for (const auto& i : o.items) {
      item_.Run(o.number, ++sequence, day, o.buyer->code, o.seller, i.product->code,
                i.product->barcode, i.quantity, i.product->price, position);
    }
  }

  void WriteInvoice(const Order& o) {
    const std::string issued = FormatDate(o.invoiced);
    std::optional<std::string> cancelled;
    // An invoice-cancelled order's invoice is cancelled 7200 seconds (two hours) after it was
    // issued.
    if (o.stage == Stage::kInvoiceCancelled) cancelled = FormatDate(o.invoiced + 7200);
    const bool same_state = o.buyer->uf == "SP";
    invoice_.Run(o.transaction, o.number, o.invoice, issued, cancelled, o.branch, o.buyer->code,
                 o.seller, same_state ? 5102 : 6102,
                 o.load ? std::optional<int64_t>(o.load) : std::nullopt, o.ItemsTotal() + o.freight,
                 o.freight);
    for (const auto& i : o.items) {
      // For returned orders the whole quantity is recorded as returned.
      movement_.Run(o.transaction, issued, o.branch, i.product->code, i.quantity,
                    o.stage == Stage::kReturned ? i.quantity : 0, i.product->price);
    }
    // Exactly one outgoing document per invoice, keyed by the sales transaction.
    document_.Run(o.transaction, "S", InvoiceXml(o, o.invoice, o.transaction, o.invoiced, true));
    // The load leaves one day after the invoice and is closed eight days after it, but only for
    // delivered orders.
    if (o.load) {
      const std::optional<std::string> closed =
          o.stage == Stage::kDelivered
              ? std::optional<std::string>(FormatDate(o.invoiced + 8 * 86400))
              : std::nullopt;
      load_.Run(o.load, FormatDate(o.invoiced + 86400), closed, c_.random.Between(501, 520),
                "ENTREGA " + o.buyer->uf);
    }
  }

  // The customer's return invoice, linked to the sale.
  void WriteReturn(const Order& o) {
    // The return invoice number comes from the same counter as sales invoices, so the two never
    // share a number.
    const int64_t entry = c_.next.entry_transaction++;
    const int64_t invoice = c_.next.invoice++;
    const std::time_t when =
        o.invoiced + static_cast<std::time_t>(c_.random.Between(5, 15)) * 86400;
    const double value = o.ItemsTotal();
    entry_.Run(entry, invoice, FormatDate(when), o.buyer->code, o.branch, c_.random.Between(1, 4),
               value);
    return_link_.Run(o.transaction, entry, FormatDate(when), value);
    // Marked 'E' and keyed by the entry transaction; outgoing false switches the XML to a return's
    // natOp, tpNF and CFOP.
    document_.Run(entry, "E", InvoiceXml(o, invoice, entry, when, false));
  }

  void WriteCancellation(const Order& o, int routine, const char* description, const char* reason) {
    // o.invoiced is zero for orders cancelled before invoicing, so those count three hours from
    // the placing time.
    const std::time_t when = (o.invoiced ? o.invoiced : o.placed) + 3 * 3600;
    const std::string day = FormatDate(DayStart(when, 0));
    const std::string issued = FormatDate(DayStart(o.placed, 0));
    // Cancellations by the service routine are booked to the e-commerce seller; any other routine
    // is booked to clerk 99.
    const int clerk = routine == kServiceRoutine ? kEcommerceSeller : 99;
    // The web number goes into NUMPEDRCA and NUMPEDCLI, and the transaction is NULL when no
    // invoice exists.
    cancellation_.Run(o.number, o.web_number,
                      o.transaction ? std::optional<int64_t>(o.transaction) : std::nullopt, issued,
                      day, FormatDate(when), clerk, reason, description, routine,
                      o.ItemsTotal() + o.freight, o.buyer->code, o.seller, o.buyer->plan,
                      o.buyer->charging, o.branch, o.Weight(), o.Weight() / 250.0);
    int sequence = 0;
    for (const auto& i : o.items) {
      cancelled_item_.Run(o.number, ++sequence, issued, day, FormatDate(when), clerk, reason,
                          description, i.product->code, i.product->barcode, i.quantity,
                          i.product->price, o.buyer->code);
    }
  }

  DemoContext& c_;
  Statement temp_header_;
  Statement temp_item_;
  Statement header_;
  Statement item_;
  Statement invoice_;
  Statement movement_;
  Statement document_;
  Statement load_;
  Statement entry_;
  Statement return_link_;
  Statement cancellation_;
  Statement cancelled_item_;
};

// How many days ago an order at this stage was placed.
int AgeInDays(Random& random, Stage stage) {
  // Counted back from c.now. Invoiced stages are 20 to 60 days old, so their latest derived date
  // still lies before now: at most 3 + 15 = 18 days after placing, for a return.
  switch (stage) {
    case Stage::kWaiting:
      return static_cast<int>(random.Between(0, 2));
    case Stage::kImportRefused:
      return static_cast<int>(random.Between(0, 5));
    case Stage::kInErp:
      return static_cast<int>(random.Between(1, 7));
    case Stage::kCancelled:
      return static_cast<int>(random.Between(2, 30));
    default:
      return static_cast<int>(random.Between(20, 60));
  }
}

// Collects up to count distinct products in at most count × 4 draws, so a small catalogue gives
// fewer items. For example, count 3 with a single sellable product gives one item after 12 draws.
std::vector<Item> PickItems(Random& random, const std::vector<SellableProduct>& products,
                            int count) {
  std::vector<Item> items;
  for (int attempt = 0; static_cast<int>(items.size()) < count && attempt < count * 4; ++attempt) {
    const SellableProduct* product = &random.Pick(products);
    const bool taken = std::any_of(items.begin(), items.end(),
                                   [&](const Item& i) { return i.product == product; });
    if (!taken) items.push_back({product, static_cast<int>(random.Between(1, 3))});
  }
  return items;
}

}  // namespace

void InsertOrders(DemoContext& c) {
  // Without sellable products or buyers no order can be built, so no orders are written.
  if (c.sellable.empty() || c.buyers.empty()) return;  // too small a catalogue for orders
  Random& r = c.random;
  OrderWriter writer(c);
  // One web order per five customers, clamped between the cycle's 20 entries and 5000; for
  // example, 250 customers give 50 orders and 50 customers still give 20, so every stage appears.
  const int web_orders =
      std::clamp(c.options.customers / 5, static_cast<int>(std::size(kCycle)), 5000);
  for (int k = 0; k < web_orders; ++k) {
    Order o;
    // Stage k mod 20 of the cycle, so the first 20 orders cover every stage.
    o.stage = kCycle[static_cast<size_t>(k) % std::size(kCycle)];
    // Web numbers run consecutively from 7000001.
    o.web_number = 7000001 + k;
    o.buyer = &r.Pick(c.buyers);
    o.branch = r.Pick(kOnlineBranches);
    // Placed at a random second between 8:00 and 21:59 on a day chosen by the stage's age.
    o.placed =
        DayStart(c.now, AgeInDays(r, o.stage),
                 static_cast<int>(r.Between(8, 21)) * 3600 + static_cast<int>(r.Between(0, 3599)));
    // Every third waiting order has its header only: the items are still on
    // their way.
    const bool header_only = o.stage == Stage::kWaiting && k % 3 == 0;
    // For example, k = 0 is waiting with k % 3 == 0, so that order gets a header only.
    if (!header_only) o.items = PickItems(r, c.sellable, static_cast<int>(r.Between(1, 5)));
    // Orders whose items total more than 300 ship free.
    o.freight = o.ItemsTotal() > 300 ? 0 : r.Money(9.9, 59.9);
    writer.Write(o);
  }
  // Orders of the ERP's other channels (sales force, counter): no integrator.
  for (int k = 0; k < std::max(4, web_orders / 5); ++k) {
    Order o;
    o.stage = k % 2 == 0 ? Stage::kInvoiced : Stage::kInErp;
    o.web = false;
    o.buyer = &r.Pick(c.buyers);
    o.branch = r.Pick({"1", "2", "3"});
    o.seller = static_cast<int>(r.Between(1, 8));
    // Always placed at 10:00 on their day.
    o.placed = DayStart(c.now, AgeInDays(r, o.stage), 10 * 3600);
    o.items = PickItems(r, c.sellable, static_cast<int>(r.Between(1, 8)));
    writer.Write(o);
  }
  // Reports through the context; small demos print nothing, as the fixture's setup checks.
  c.Report("orders " + std::to_string(web_orders) + " from the shop");
}

}  // namespace qk::embedded_erp::demo
