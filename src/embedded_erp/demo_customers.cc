// The demo customers: natural and legal persons spread over the cities of the
// sales areas, some blocked or deleted, a few incomplete, some tied to price
// regions.
#include <optional>
#include <string>

#include "embedded_erp/demo_context.h"
#include "embedded_erp/demo_places.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp::demo {
namespace {

// Each natural person's name is one first name and two surnames; many entries carry accented
// capitals, which MailName has to fold when it builds the e-mail part.
constexpr const char* kFirstNames[] = {
    "JOÃO",    "JOSÉ",      "MARIA",     "ANA",    "ANTÔNIO", "FRANCISCO", "MÁRCIA",
    "CLÁUDIA", "SEBASTIÃO", "CONCEIÇÃO", "LUÍS",   "FÁBIO",   "LÚCIA",     "PATRÍCIA",
    "ANDRÉ",   "RENATA",    "MÁRIO",     "HELENA", "CAIO",    "BEATRIZ",   "VINÍCIUS",
    "LETÍCIA", "GONÇALO",   "JÚLIA",     "RAFAEL", "SÔNIA",   "TÂNIA",     "OTÁVIO",
};
constexpr const char* kLastNames[] = {
    "DA SILVA",   "DOS SANTOS", "OLIVEIRA", "SOUZA",     "ARAÚJO",  "GONÇALVES",
    "SIMÕES",     "MAGALHÃES",  "BRANDÃO",  "CONCEIÇÃO", "RIBEIRO", "FERNANDES",
    "ASSUNÇÃO",   "GUIMARÃES",  "LOURENÇO", "ROMÃO",     "FALCÃO",  "PEIXOTO",
    "CAVALCANTI", "BARBOSA",    "MONTEIRO", "LEMOS",     "DAMIÃO",  "ESTÊVÃO",
};
// A legal person's name is a word from this list, then the city, then one of kCompanyKinds; the
// trade name keeps only the word and the city.
constexpr const char* kCompanyWords[] = {
    "CENTRAL", "PROGRESSO", "UNIÃO",   "NOVA ERA",  "BOA ESPERANÇA", "PIONEIRA",
    "ALIANÇA", "HORIZONTE", "ESTRELA", "SÃO BENTO", "IMPERIAL",      "AVENIDA",
};
constexpr const char* kCompanyKinds[] = {
    "COMÉRCIO DE UTILIDADES LTDA",
    "DISTRIBUIDORA EIRELI",
    "MATERIAIS DE CONSTRUÇÃO ME",
    "MAGAZINE LTDA",
    "ELETRO LTDA EPP",
    "SUPERMERCADOS S/A",
};
constexpr const char* kStreets[] = {
    "RUA DAS FLORES",       "AV. BRASIL",         "RUA SÃO BENTO",
    "TRAVESSA DO COMÉRCIO", "ALAMEDA SANTOS",     "RUA DR. JOSÉ BONIFÁCIO",
    "AV. GETÚLIO VARGAS",   "RUA DA CONSOLAÇÃO",  "RUA MARECHAL DEODORO",
    "AV. DOM PEDRO II",     "RUA PADRE ANCHIETA", "RUA TIRADENTES",
};
constexpr const char* kDistricts[] = {
    "CENTRO",        "JARDIM AMÉRICA", "VILA MARIANA",  "BOA VISTA",  "SÃO JOSÉ",
    "JARDIM EUROPA", "BELA VISTA",     "SANTA CECÍLIA", "CONSOLAÇÃO", "VILA NOVA",
};
constexpr const char* kComplements[] = {"APTO 12", "BLOCO B APTO 304", "FUNDOS",
                                        "CASA 2",  "SALA 1205",        "LOJA 3"};

// Picks a place with the relative weights of the table.
size_t PickPlace(Random& random) {
  // The total is summed again on every call. The roll falls in 1..total, and each place uses up
  // its weight until the roll reaches zero. With weights 3 and 1, rolls 1 to 3 end on index 0 and
  // roll 4 ends on index 1. Index 0 is also returned if the loop ends without a pick.
  int total = 0;
  for (const auto& p : kPlaces) total += p.weight;
  int64_t roll = random.Between(1, total);
  for (size_t i = 0; i < std::size(kPlaces); ++i) {
    roll -= kPlaces[i].weight;
    if (roll <= 0) return i;
  }
  return 0;
}

// Formats a number behind the area code. A mobile gets a 9, four digits from 6000 to 9999 and four
// zero-padded digits, as in "(11) 96000-0042". A landline gets four digits from 2000 to 5999
// instead, as in "(11) 2000-0042". The 24-byte buffer holds either form.
std::string Phone(Random& random, int ddd, bool mobile) {
  char text[24];
  if (mobile) {
    std::snprintf(text, sizeof text, "(%02d) 9%04lld-%04lld", ddd,
                  static_cast<long long>(random.Between(6000, 9999)),
                  static_cast<long long>(random.Between(0, 9999)));
  } else {
    std::snprintf(text, sizeof text, "(%02d) %04lld-%04lld", ddd,
                  static_cast<long long>(random.Between(2000, 5999)),
                  static_cast<long long>(random.Between(0, 9999)));
  }
  return text;
}

// Lower-case ASCII letters of a name for an e-mail address.
std::string MailName(const std::string& name) {
  std::string mail;
  // Stops once 20 characters are collected. Only A to Z, spaces and two-byte sequences led by 0xC3
  // add anything, so digits, hyphens and apostrophes are dropped. For "ANA DA SILVA SOUZA" the
  // result is "ana.da.silva.souza".
  for (size_t i = 0; i < name.size() && mail.size() < 20; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 'A' && c <= 'Z') {
      mail += static_cast<char>(c + 32);
    } else if (c == ' ' && !mail.empty() && mail.back() != '.') {
      // A space becomes one dot, and only right after a letter, so leading or doubled spaces add
      // nothing.
      mail += '.';
    } else if (c == 0xC3 && i + 1 < name.size()) {
      // Accented capitals map to their base letter.
      static constexpr char kBase[] = "aaaaaaaceeeeiiiidnooooo-ouuuuy";
      // The second byte of the pair, minus 0x80, indexes kBase. Entries marked '-' and bytes
      // beyond the table add nothing, and a 0xC3 at the very end of the name is skipped.
      const auto next = static_cast<unsigned char>(name[++i]);
      if (next >= 0x80 && next < 0x80 + sizeof kBase - 1 && kBase[next - 0x80] != '-') {
        mail += kBase[next - 0x80];
      }
    }
  }
  while (!mail.empty() && mail.back() == '.') mail.pop_back();
  return mail;
}

// Maps a state abbreviation to a single area code; any state not in the table gets 11.
int AreaCode(const std::string& uf) {
  static constexpr struct {
    const char* uf;
    int ddd;
  } kAreaCodes[] = {{"SP", 11}, {"RJ", 21}, {"MG", 31}, {"ES", 27}, {"PR", 41}, {"SC", 48},
                    {"RS", 51}, {"GO", 62}, {"DF", 61}, {"MT", 65}, {"MS", 67}, {"BA", 71},
                    {"SE", 79}, {"AL", 82}, {"PE", 81}, {"PB", 83}, {"RN", 84}, {"CE", 85},
                    {"PI", 86}, {"MA", 98}, {"PA", 91}, {"AM", 92}};
  for (const auto& a : kAreaCodes) {
    if (uf == a.uf) return a.ddd;
  }
  return 11;
}

// Both arguments are evaluated before the call, so the random draws that build the value happen
// even when the result is empty. The value is moved into the optional.
std::optional<std::string> Text(bool present, std::string value) {
  return present ? std::optional<std::string>(std::move(value)) : std::nullopt;
}

}  // namespace

// gcc 12 takes the disengaged std::optional<int64_t> handed on by value below
// for an uninitialized one when much is inlined around it (a known false
// "may be used uninitialized", seen in a batched build).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Writes customers 1 to options.customers, one QKCLIENT row each and sometimes a QKTABPRCLI row,
// drawing every value from c.random. Customers that are neither blocked nor deleted and have both
// a charging code and a plan are added to c.buyers for the web orders made later.
void InsertCustomers(DemoContext& c) {
  Statement insert(
      c.db,
      "INSERT INTO QKCLIENT (CODCLI, CODCLIWEB, CODCLIPRINC, CODUSUR1, CLIENTE, FANTASIA, "
      "TIPOFJ, CGCENT, CGEENTAUX, RG, ORGAORG, UFRG, IEENT, IMENT, DTNASC, EMAIL, EMAILNFE, "
      "ENVIONFEEMAILCOM, OBS, LIMCRED, CODMUNICIPIO, CODCIDADE, CODPRACA, CODATV1, CODCOB, "
      "CODPLPAG, CODPAIS, PAISENT, ENDERENT, NUMEROENT, COMPLEMENTOENT, BAIRROENT, MUNICENT, "
      "ESTENT, CEPENT, TELENT, TELCELENT, ENDERCOM, NUMEROCOM, COMPLEMENTOCOM, BAIRROCOM, "
      "MUNICCOM, ESTCOM, CEPCOM, TELCOM, ENDERCOB, NUMEROCOB, COMPLEMENTOCOB, BAIRROCOB, "
      "MUNICCOB, ESTCOB, CEPCOB, TELCOB, BLOQUEIO, DTEXCLUSAO, DTCADASTRO, CONSUMIDORFINAL, "
      "CONTRIBUINTE, PERCOMCLI) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, "
      "?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30, ?31, "
      "?32, ?33, ?34, ?35, ?36, ?37, ?38, ?39, ?40, ?41, ?42, ?43, ?44, ?45, ?46, ?47, ?48, ?49, "
      "?50, ?51, ?52, ?53, ?54, ?55, ?56, ?57, ?58, ?59)");
  Statement tie(c.db,
                "INSERT INTO QKTABPRCLI (CODCLI, NUMREGIAO, CODFILIALNF) VALUES (?1, ?2, ?3)");
  Random& r = c.random;
  const int total = c.options.customers;
  const int step = ProgressStep(total);
  for (int code = 1; code <= total; ++code) {
    const size_t place_index = PickPlace(r);
    const Place& place = kPlaces[place_index];
    const int place_code = static_cast<int>(place_index) + 1;
    // A roll of 0 to 69 gives a natural person F, 70 to 94 gives a legal person J, and 95 to 99
    // gives a null TIPOFJ for a customer otherwise built as a natural person.
    const double kind_roll = static_cast<double>(r.Between(0, 99));
    const bool legal = kind_roll >= 70 && kind_roll < 95;
    std::optional<std::string> kind = legal ? "J" : "F";
    if (kind_roll >= 95) kind.reset();  // read as a natural person

    std::string name;
    std::string trade_name;
    std::string document;
    std::optional<std::string> state_registration;
    std::optional<std::string> birth;
    if (legal) {
      const std::string words = std::string(r.Pick(kCompanyWords)) + " " + place.city;
      name = FitColumn(words + " " + r.Pick(kCompanyKinds), 60);
      trade_name = FitColumn(words, 40);
      document = Cnpj(r.Between(10000000, 99999999), 1, r.Chance(0.1));
      // One legal person in five gets ISENTO or Isenta; the others get a 12-digit number joined
      // from a nine-digit and a three-digit draw.
      state_registration = r.Chance(0.2) ? std::string(r.Chance(0.5) ? "ISENTO" : "Isenta")
                                         : std::to_string(r.Between(100000000, 999999999)) +
                                               std::to_string(r.Between(100, 999));
    } else {
      name = std::string(r.Pick(kFirstNames)) + " " + r.Pick(kLastNames) + " " + r.Pick(kLastNames);
      trade_name = FitColumn(name, 40);  // a person's own name, where one is given
      document = Cpf(r, r.Chance(0.1));
      state_registration = Text(r.Chance(0.5), "ISENTO");
      // The birth date is offset from the run's clock by 18 to 75 years, counted as 365-day years.
      birth = FormatDate(DayStart(c.now, static_cast<int>(r.Between(18 * 365, 75 * 365))));
    }
    // The ERP keeps the bare digits beside the document for most customers.
    const auto document_digits = Text(r.Chance(0.67), Digits(document));

    const bool web = r.Chance(0.6);
    // Web codes are spaced by seven from 100000, so customer 3 gets 100021. Customers without one
    // get 0 here but NULL in CODCLIWEB.
    const int64_t web_code = web ? 100000 + code * 7 : 0;
    const bool blocked = r.Chance(0.05);
    // Blocked customers get S; the others get N, or NULL when a further one-in-ten draw hits.
    std::optional<std::string> block_flag = blocked ? "S" : "N";
    if (!blocked && r.Chance(0.1)) block_flag.reset();
    const bool deleted = r.Chance(0.03);
    // Companies always pay by BOL with plan 2, 3 or 6, and persons by CARD, BOL or PIX with plan
    // 1, 4 or 5. Either value is then dropped with chance 0.01, which keeps that customer out of
    // c.buyers.
    std::optional<std::string> charging = legal ? "BOL" : r.Pick({"CARD", "BOL", "PIX"});
    std::optional<int64_t> plan = legal ? r.Pick({2, 3, 6}) : r.Pick({1, 4, 5});
    if (r.Chance(0.01)) charging.reset();
    if (r.Chance(0.01)) plan.reset();

    // The postal code stays within the place's range, so it matches the city and state written
    // beside it.
    const int64_t cep_number = r.Between(place.cep_low, place.cep_high);
    const std::string cep = FormatCep(cep_number);
    const std::string street = r.Pick(kStreets);
    const std::string number = std::to_string(r.Between(1, 4999));
    const auto complement = Text(r.Chance(0.4), r.Pick(kComplements));
    const std::string district = r.Pick(kDistricts);
    const int ddd = AreaCode(place.uf);
    const std::string home_phone = Phone(r, ddd, false);
    const auto work_phone = Text(legal || r.Chance(0.3), Phone(r, ddd, false));
    const std::string mail = MailName(name) + std::to_string(code) + "@example.com.br";
    // A missing registration or either spelling of exemption counts as exempt, so only a legal
    // person with a numeric registration is marked CONTRIBUINTE S.
    const bool exempt =
        !state_registration || *state_registration == "ISENTO" || *state_registration == "Isenta";

    // The arguments bind ?1 to ?59 in the statement's column order. One address fills the
    // delivery, commercial and billing columns; the commercial columns get the work phone and the
    // billing columns the home phone. CODCLIPRINC is the customer's own code, and CODCIDADE and
    // CODPRACA both hold the place's one-based position. Companies get a 5000 credit limit against
    // 1500 for persons.
    insert.Run(
        code, web ? std::optional<int64_t>(web_code) : std::nullopt, code, r.Between(1, 8), name,
        Text(legal || r.Chance(0.2), trade_name), kind, document, document_digits,
        Text(!legal,
             std::to_string(r.Between(10000000, 59999999)) + "-" + std::to_string(r.Between(0, 9))),
        Text(!legal, "SSP"), Text(!legal, place.uf), state_registration,
        Text(legal && r.Chance(0.5), std::to_string(r.Between(1000000, 9999999))), birth, mail,
        mail, "S", Text(web, "CLIENTE E-COMMERCE"), legal ? 5000.0 : 1500.0, place.ibge, place_code,
        place_code, legal ? r.Between(2, 6) : 1, charging, plan, 1058, "BRASIL", street, number,
        complement, district, place.city, place.uf, cep, home_phone, Phone(r, ddd, true), street,
        number, complement, district, place.city, place.uf, cep, work_phone, street, number,
        complement, district, place.city, place.uf, cep, home_phone, block_flag,
        Text(deleted, FormatDate(DayStart(c.now, static_cast<int>(r.Between(1, 300))))),
        FormatDate(DayStart(c.now, static_cast<int>(r.Between(30, 2000)))), legal ? "N" : "S",
        legal && !exempt ? "S" : "N",
        legal && r.Chance(0.3) ? std::optional<double>(1.5) : std::nullopt);

    // Some customers buy in another region, billed by another branch.
    if (r.Chance(0.1)) {
      // Draws region 2, 3 or 4. Regions 2 and 3 are billed by the branch with the same number, so
      // region 3 gives branch "3"; region 4 gets a NULL billing branch.
      const int region = static_cast<int>(r.Between(2, 4));
      tie.Run(code, region, region == 4 ? std::optional<std::string>() : std::to_string(region));
    }
    // Customers with a NULL block flag still count as buyers; only blocked or deleted customers,
    // and those without a charging code or plan, are left out.
    if (!blocked && !deleted && charging && plan) {
      c.buyers.push_back({code, web_code, *charging, *plan, place.uf, name, document});
    }
    // With 150,000 customers the step is 15,000, giving lines from 15,000 up to 135,000. The last
    // multiple is skipped because the line after the loop always reports the total. Report does
    // nothing when no callback was passed.
    if (code % step == 0 && code < total) {
      c.Report("customers " + std::to_string(code) + "/" + std::to_string(total));
    }
  }
  c.Report("customers " + std::to_string(total) + "/" + std::to_string(total));
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace qk::embedded_erp::demo
