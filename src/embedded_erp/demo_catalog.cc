// The demo catalogue: merchandise hierarchy, brands and sub-brands, products
// with their observations, stock per branch and prices per region.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_erp/demo_catalog_data.h"
#include "embedded_erp/demo_context.h"
#include "embedded_erp/sqlite_util.h"
#include "status/exceptions.h"

namespace qk::embedded_erp::demo {
namespace {

// Where a new product can be filed, with the words its name is made of.
struct Shelf {
  // Codes of the subcategory in the hierarchy, which a product on this shelf copies into its own
  // columns.
  int department;
  int section;
  int category;
  int subcategory;
  // The word a product's description starts with, taken from the right side of "subcategory=noun".
  std::string noun;
  // The price range of the shelf's department; every shelf under one department line shares it.
  double low_price;
  double high_price;
};

// Only spaces are removed, not tabs or other white space.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Every part is trimmed and empty parts are kept: "a | b|" gives "a", "b" and "".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // When no separator is left, substr with npos takes the rest of the text.
    parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<std::string> Flag(std::string_view flag) {
  // "-" in the data stands for a NULL flag column.
  if (flag == "-") return std::nullopt;
  return std::string(flag);
}

// Writes the hierarchy and answers the subcategories as shelves.
std::vector<Shelf> InsertHierarchy(DemoContext& c) {
  Statement department(c.db,
                       "INSERT INTO QKDEPTO (CODEPTO, DESCRICAO, ENVIAECOMMERCE) "
                       "VALUES (?1, ?2, ?3)");
  Statement section(c.db,
                    "INSERT INTO QKSECAO (CODSEC, DESCRICAO, CODEPTO, ENVIAECOMMERCE) "
                    "VALUES (?1, ?2, ?3, ?4)");
  Statement category(c.db,
                     "INSERT INTO QKCATEGORIA (CODSEC, CODCATEGORIA, CATEGORIA, ENVIAECOMMERCE) "
                     "VALUES (?1, ?2, ?3, ?4)");
  Statement subcategory(c.db,
                        "INSERT INTO QKSUBCATEGORIA (CODSEC, CODCATEGORIA, CODSUBCATEGORIA, "
                        "SUBCATEGORIA, ENVIAECOMMERCE) VALUES (?1, ?2, ?3, ?4, ?5)");
  std::vector<Shelf> shelves;
  int department_code = 0;
  int section_code = 0;
  int category_code = 0;
  double low = 0;
  double high = 0;
  int subcategory_count = 0;
  // Each trimmed line starts with a kind letter, and its fields begin at the third character.
  for (const std::string_view line : kHierarchy) {
    const std::string_view body = Trim(line).substr(2);
    switch (Trim(line).front()) {
      case 'D': {
        const auto parts = Split(body, '|');
        // A department line reads name|flag|low|high; stod throws on a price that is not a number,
        // and low and high carry over to every following subcategory until the next department.
        low = std::stod(std::string(parts[2]));
        high = std::stod(std::string(parts[3]));
        department.Run(++department_code, parts[0], Flag(parts[1]));
        break;
      }
      case 'S': {
        const auto parts = Split(body, '|');
        // Section codes run across the whole hierarchy, while category codes restart in each
        // section.
        section.Run(++section_code, parts[0], department_code, Flag(parts[1]));
        category_code = 0;  // category codes count within their section
        break;
      }
      case 'C': {
        // A category line reads name|flag: followed by subcategories separated by ';', each as
        // name=noun.
        const size_t colon = body.find(':');
        const auto head = Split(body.substr(0, colon), '|');
        category.Run(section_code, ++category_code, head[0], Flag(head[1]));
        int subcategory_code = 0;
        for (const auto entry : Split(body.substr(colon + 1), ';')) {
          const auto names = Split(entry, '=');
          // A few subcategories are withheld from the shop or carry no flag.
          ++subcategory_count;
          std::optional<std::string> flag = "S";
          if (subcategory_count % 11 == 0) flag = "N";
          if (subcategory_count % 7 == 0) flag.reset();
          // Subcategory codes restart in each category, so a shelf is identified by all four codes
          // together.
          subcategory.Run(section_code, category_code, ++subcategory_code, names[0], flag);
          shelves.push_back({department_code, section_code, category_code, subcategory_code,
                             std::string(names[1]), low, high});
        }
        break;
      }
      default:
        throw Exception("demo hierarchy: bad line " + std::string(line));
    }
  }
  return shelves;
}

void InsertBrands(DemoContext& c) {
  Statement brand(c.db, "INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (?1, ?2, ?3)");
  int code = 0;
  for (const auto& b : kBrands) {
    // A null active pointer is written as NULL.
    brand.Run(++code, b.name, b.active ? std::optional<std::string>(b.active) : std::nullopt);
  }
  Statement sub_brand(c.db,
                      "INSERT INTO QKSUBMARCA (CODSUBMARCA, DESCSUBMARCA, CODMARCA) "
                      "VALUES (?1, ?2, ?3)");
  code = 0;
  for (const auto& s : kSubBrands) sub_brand.Run(++code, s.name, s.brand);
}

// Prices end in ,90 as shops like them.
double ShopPrice(double value) {
  // Truncates toward zero and adds 0.90, never below 0.90: 12.37 gives 12.90, and 0.40 or any
  // negative value gives 0.90.
  return std::max(0.9, static_cast<double>(static_cast<int64_t>(value)) + 0.9);
}

std::optional<double> Maybe(Random& random, double probability, double value) {
  return random.Chance(probability) ? std::optional<double>(value) : std::nullopt;
}

class ProductWriter {
 public:
  explicit ProductWriter(DemoContext& context)
      : c_(context),
        product_(context.db,
                 "INSERT INTO QKPRODUT (CODPROD, CODEPTO, CODSEC, CODCATEGORIA, CODSUBCATEGORIA, "
                 "CODFAB, GTINCODAUXILIAR, CODAUXILIAR, GTINCODAUXILIAR2, CODAUXILIAR2, "
                 "DESCRICAO, EMBALAGEM, UNIDADE, QTUNITCX, PESOBRUTO, PESOLIQ, ALTURA, "
                 "ALTURATOTAL, DIAMETROINTERNO, DIAMETROEXTERNO, LARGURAM3, ALTURAM3, "
                 "COMPRIMENTOM3, OBS2, DTEXCLUSAO, ENVIAECOMMERCE, NOMEECOMMERCE, "
                 "SUBTITULOECOMMERCE, TITULOECOMMERCE, INFORMACOESTECNICAS, DADOSTECNICOS, "
                 "CODMARCA, CODSUBMARCA, NUMORIGINAL) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                 "?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, "
                 "?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, ?32, ?33, ?34)"),
        observation_(context.db,
                     "INSERT INTO QKPRODUTOBS (CODPROD, TIPOOBS, TEXTO) VALUES (?1, ?2, ?3)"),
        stock_(context.db,
               "INSERT INTO QKEST (CODFILIAL, CODPROD, QTESTGER, QTBLOQUEADA, QTRESERV, "
               "QTPENDENTE) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        price_(context.db,
               "INSERT INTO QKTABPR (NUMREGIAO, CODPROD, PVENDA1, PERDESCMAX) "
               "VALUES (?1, ?2, ?3, ?4)") {
    // One list per brand, indexed by brand code minus one, each filled with sub-brand codes
    // numbered as InsertBrands numbers them, in kSubBrands order.
    for (size_t b = 0; b < std::size(kBrands); ++b) sub_brands_.emplace_back();
    int code = 0;
    for (const auto& s : kSubBrands)
      sub_brands_[static_cast<size_t>(s.brand - 1)].push_back(++code);
  }

  void Write(int64_t code, const Shelf& shelf) {
    Random& r = c_.random;
    const int brand = static_cast<int>(r.Between(1, std::size(kBrands)));
    const char* brand_name = kBrands[brand - 1].name;
    // The model is the brand name's first character followed by a number, and it is reused in the
    // technical information text.
    const std::string model = FirstCharacters(brand_name, 1) + std::to_string(r.Between(100, 9899));
    std::string description = shelf.noun + " " + brand_name + " " + model + " " + r.Pick(kVariants);
    if (r.Chance(0.4)) description += std::string(" ") + r.Pick(kVariants);
    description = FitColumn(description, 80);

    // Products that left the line or were deleted; and what is offered online.
    const bool out_of_line = r.Chance(0.02);
    const bool deleted = r.Chance(0.01);
    // Starts as "S", becomes NULL 25% of the time, and then becomes "N" 15% of the time; a NULL
    // flag still counts as offered.
    std::optional<std::string> online = "S";
    if (r.Chance(0.25)) online.reset();
    if (r.Chance(0.15)) online = "N";
    const bool offered = online.value_or("S") == "S";

    // Barcodes of 13 digits, a few of 14 (the box's), most with a box barcode
    // as the second.
    int64_t barcode = Ean13(code);
    int barcode_kind = 13;
    std::optional<int64_t> box_barcode;
    if (r.Chance(0.05)) {
      barcode = Dun14(barcode);
      barcode_kind = 14;
    } else if (r.Chance(0.4)) {
      box_barcode = Dun14(barcode);
    }

    // The product of two fractions in thousandths skews prices toward the low end: low 10, high
    // 110 and both draws 500 give 10 + 100 × 0.25 = 35, shown as 35.90.
    const double price =
        ShopPrice(shelf.low_price + (shelf.high_price - shelf.low_price) * r.Between(0, 1000) /
                                        1000.0 * r.Between(0, 1000) / 1000.0);
    // Weight rises with price, kept between 0.05 and 120.
    const double weight = std::clamp(price / 90.0 + r.Money(0.05, 1), 0.05, 120.0);
    const bool boxed = r.Chance(0.15);
    const int per_box = boxed ? static_cast<int>(r.Pick({6, 12, 24})) : 1;
    const double height = r.Money(0.05, 1.9);

    std::optional<int64_t> sub_brand;
    const auto& owned = sub_brands_[static_cast<size_t>(brand - 1)];
    if (!owned.empty() && r.Chance(0.5)) sub_brand = r.Pick(owned);
    // 999 is meant to match no sub-brand.
    if (r.Chance(0.002)) sub_brand = 999;  // refers to a sub-brand that is gone

    std::optional<std::string> title, subtitle, name, info, data;
    // The e-commerce name, titles and technical texts are filled only for offered products and are
    // NULL otherwise.
    if (offered) {
      name = TitleCase(description);
      title = *name + " - " + TitleCase(brand_name);
      subtitle = r.Pick(kSubtitles);
      info = "Marca: " + TitleCase(brand_name) + "; Modelo: " + model +
             "; Garantia: " + std::to_string(r.Pick({3, 6, 12, 24})) + " meses";
      char measures[160];
      // snprintf truncates the text to the 160-byte buffer.
      std::snprintf(measures, sizeof measures,
                    "Peso bruto: %.2f kg; Altura: %.2f m; Embalagem com %d unidade(s)", weight,
                    height, per_box);
      data = measures;
    }
    std::optional<std::string> original;
    // Department 6 is the only one that gets original numbers and inner and outer diameters, the
    // outer always larger than the inner.
    if (shelf.department == 6 && r.Chance(0.6))
      original = "ORIG-" + std::to_string(r.Between(10000, 99999));
    std::optional<double> inner, outer;
    if (shelf.department == 6 && r.Chance(0.3)) {
      inner = r.Money(0.01, 0.1);
      outer = *inner + r.Money(0.002, 0.01);
    }

    // Arguments bind to ?1..?34 in order, so they must follow the column list of the INSERT
    // exactly.
    product_.Run(code, shelf.department, shelf.section, shelf.category, shelf.subcategory,
                 FirstCharacters(brand_name, 2) + "-" + std::to_string(r.Between(1000, 99999)),
                 barcode_kind, barcode, box_barcode ? std::optional<int>(14) : std::nullopt,
                 box_barcode, description, boxed ? "CX C/ " + std::to_string(per_box) : "UN",
                 boxed ? "CX" : "UN", per_box, weight, weight * 0.92, height,
                 height + r.Money(0, 0.1), inner, outer, Maybe(r, 0.8, r.Money(0.05, 1.2)),
                 Maybe(r, 0.8, height), Maybe(r, 0.8, r.Money(0.05, 1.5)),
                 out_of_line ? std::optional<std::string>("FL") : std::nullopt,
                 deleted ? std::optional<std::string>(
                               FormatDate(DayStart(c_.now, static_cast<int>(r.Between(1, 700)))))
                         : std::nullopt,
                 online, name, subtitle, title, info, data, brand, sub_brand, original);

    // Type E1 observations go only to offered products, while about 10% of all products get an OB
    // note.
    if (offered && r.Chance(0.55)) observation_.Run(code, "E1", r.Pick(kObservations));
    if (r.Chance(0.1)) observation_.Run(code, "OB", "Conferir a embalagem no recebimento.");

    WriteStock(code);
    WritePrices(code, price);

    // Only products that are in line, not deleted and offered go into the sellable list.
    if (!out_of_line && !deleted && offered) {
      c_.sellable.push_back({code, barcode, price, weight, description});
    }
  }

 private:
  // Each branch holds the product with its own probability; 10% of stocks are zero, and 1% have
  // more blocked than on hand.
  void WriteStock(int64_t code) {
    Random& r = c_.random;
    static constexpr struct {
      const char* branch;
      double presence;
    } kStock[] = {{"1", 0.95}, {"2", 0.9}, {"3", 0.8}};
    for (const auto& s : kStock) {
      if (!r.Chance(s.presence)) continue;
      const int64_t total = r.Chance(0.1) ? 0 : r.Between(1, 400);
      int64_t blocked = r.Chance(0.1) ? r.Between(1, 5) : 0;
      const int64_t reserved = r.Chance(0.2) ? r.Between(1, 4) : 0;
      const int64_t pending = r.Chance(0.25) ? r.Between(1, 6) : 0;
      if (r.Chance(0.01)) blocked = total + r.Between(1, 3);  // more held than on hand
      stock_.Run(s.branch, code, total, blocked, reserved, pending);
    }
  }

  void WritePrices(int64_t code, double price) {
    Random& r = c_.random;
    // 5 appears twice in the list, so it is drawn more often than the other discounts.
    const double max_discount = static_cast<double>(r.Pick({0, 5, 5, 10, 15}));
    // The e-commerce region always gets the base price; regions 2 and 3 get markups of 5% and 8%,
    // and region 4 a price 10% lower with no discount allowed.
    price_.Run(kEcommerceRegion, code, price, max_discount);
    if (r.Chance(0.9)) price_.Run(2, code, ShopPrice(price * 1.05), max_discount);
    if (r.Chance(0.8)) price_.Run(3, code, ShopPrice(price * 1.08), max_discount);
    if (r.Chance(0.7)) price_.Run(4, code, ShopPrice(price * 0.9), 0.0);
  }

  // Held by reference, so the context must outlive the writer.
  DemoContext& c_;
  Statement product_;
  Statement observation_;
  Statement stock_;
  Statement price_;
  std::vector<std::vector<int64_t>> sub_brands_;
};

}  // namespace

// The hierarchy comes first because each product draws its shelf from it; brands come before
// products, which refer to brand and sub-brand codes.
void InsertCatalog(DemoContext& context) {
  const std::vector<Shelf> shelves = InsertHierarchy(context);
  InsertBrands(context);
  ProductWriter writer(context);
  const int total = context.options.products;
  const int step = ProgressStep(total);
  for (int code = 1; code <= total; ++code) {
    writer.Write(code, context.random.Pick(shelves));
    // Progress is reported every `step` products, but not at the last one, which the line after
    // the loop reports exactly once.
    if (code % step == 0 && code < total) {
      context.Report("products " + std::to_string(code) + "/" + std::to_string(total));
    }
  }
  context.Report("products " + std::to_string(total) + "/" + std::to_string(total));
}

}  // namespace qk::embedded_erp::demo
