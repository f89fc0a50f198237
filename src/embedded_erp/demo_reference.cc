// Reference data of the demo ERP: branches, settings, price regions, cities
// and sales areas, payment plans, charging codes, sellers, activities, kinds
// of return and the import's return codes.
#include <iterator>
#include <string>

#include "embedded_erp/demo_context.h"
#include "embedded_erp/demo_places.h"
#include "embedded_erp/return_codes.h"
#include "embedded_erp/sqlite_util.h"

namespace qk::embedded_erp::demo {
namespace {

// Branch 99 reuses the head office's address and CNPJ branch number 1, so its CGC equals branch
// 1's. All branches share the legal name and kCompanyCnpjRoot, and their CEPs are stored exactly
// as written, in three different styles.
void InsertBranches(DemoContext& c) {
  struct Branch {
    const char* code;
    const char* trade_name;
    const char* address;
    const char* city;
    const char* uf;
    const char* cep;
    int cnpj_branch;
  };
  static constexpr Branch kBranches[] = {
      {"1", "AURORA MATRIZ", "AV. PAULISTA, 1578 - BELA VISTA", "SÃO PAULO", "SP", "01.310-200", 1},
      {"2", "AURORA CAMPINAS", "RUA BARÃO DE JAGUARA, 1100 - CENTRO", "CAMPINAS", "SP", "13015-002",
       2},
      {"3", "AURORA CURITIBA", "RUA XV DE NOVEMBRO, 700 - CENTRO", "CURITIBA", "PR", "80020 310",
       3},
      {"99", "AURORA TODAS AS FILIAIS", "AV. PAULISTA, 1578 - BELA VISTA", "SÃO PAULO", "SP",
       "01.310-200", 1},
  };
  // The statement is prepared once and run once per branch, with parameters ?1 to ?8 in column
  // order.
  Statement insert(c.db,
                   "INSERT INTO QKFILIAL (CODIGO, RAZAOSOCIAL, FANTASIA, CGC, ENDERECO, CIDADE, "
                   "UF, CEP) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (const auto& b : kBranches) {
    // Cnpj returns the punctuated CNPJ for the shared root and this branch's number, with both
    // check digits computed.
    insert.Run(b.code, "AURORA COMÉRCIO DE UTILIDADES DOMÉSTICAS LTDA", b.trade_name,
               Cnpj(kCompanyCnpjRoot, b.cnpj_branch), b.address, b.city, b.uf, b.cep);
  }
}

void InsertSettings(DemoContext& c) {
  struct Setting {
    const char* branch;
    const char* name;
    const char* value;
    const char* description;
  };
  // These strings must stay alive while the loop runs, because the settings array below holds only
  // their c_str() pointers.
  const std::string seller = std::to_string(kEcommerceSeller);
  const std::string region = std::to_string(kEcommerceRegion);
  // Rows under "99", the branch named for all branches, hold the shared values. The e-commerce
  // percentage and flag vary per branch, and branch 3 has "N". CARD, BOL and plan 1 named here are
  // rows that InsertCommercialCodes creates.
  const Setting settings[] = {
      {"99", "USUARIOECOMMERCE", seller.c_str(), "Vendedor (RCA) dos pedidos do e-commerce"},
      {"99", "REGIAOECOMMERCE", region.c_str(), "Região de preço do e-commerce"},
      {"99", "CON_PERMAXVENDA", "10", "Percentual máximo de desconto na venda"},
      {"99", "CON_BLOQUEIAVENDAESTPENDENTE", "S",
       "Descontar do estoque disponível as vendas pendentes"},
      {"1", "PERCQUANTDISPONIVELECOMMERCE", "100",
       "Percentual do estoque disponível oferecido ao e-commerce"},
      {"2", "PERCQUANTDISPONIVELECOMMERCE", "80",
       "Percentual do estoque disponível oferecido ao e-commerce"},
      {"1", "ECOMMERCE", "S", "Filial vende pelo e-commerce"},
      {"2", "ECOMMERCE", "S", "Filial vende pelo e-commerce"},
      {"3", "ECOMMERCE", "N", "Filial vende pelo e-commerce"},
      {"99", "CODCOBINICIALPF", "CARD", "Cobrança inicial de cliente pessoa física"},
      {"99", "CON_CODCOBINICIAL", "BOL", "Cobrança inicial de cliente"},
      {"99", "CON_LIMCREDINICIALPF", "1500", "Limite de crédito inicial de pessoa física"},
      {"99", "CON_LIMCREDINICIAL", "5000", "Limite de crédito inicial de cliente"},
      {"99", "CON_CODPLPAGINICIAL", "1", "Plano de pagamento inicial de cliente"},
      {"99", "CON_NUMDIASVALIDADEORCAMENTO", "10", "Dias de validade do orçamento"},
      {"1", "CON_USADESCONTOFINANCEIRO", "S", "Filial concede desconto financeiro"},
  };
  Statement insert(c.db,
                   "INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR, DESCRICAO) "
                   "VALUES (?1, ?2, ?3, ?4)");
  for (const auto& s : settings) insert.Run(s.branch, s.name, s.value, s.description);
}

void InsertRegions(DemoContext& c) {
  // Numbers 1 to 4 are the values Place::region and the extra sales areas in InsertPlaces use.
  // Region 4 belongs to no branch, so its CODFILIAL is NULL.
  Exec(c.db,
       "INSERT INTO QKREGIAO (NUMREGIAO, REGIAO, CODFILIAL) VALUES"
       " (1, 'E-COMMERCE SÃO PAULO', '1'),"
       " (2, 'VAREJO INTERIOR PAULISTA', '2'),"
       " (3, 'VAREJO SUL', '3'),"
       " (4, 'ATACADO NACIONAL', NULL)");
}

// CEP bounds as the ERP's users typed them: with a dash, with a dot and a
// dash, or bare.
std::string CepAsTyped(int64_t cep, int style) {
  // For 1000000, FormatCep gives "01000-000". Style 1 turns it into "01.000-000" and style 2 into
  // "01000000"; any other style keeps the dashed form.
  const std::string dashed = FormatCep(cep);
  if (style == 1) return dashed.substr(0, 2) + "." + dashed.substr(2);
  if (style == 2) return Digits(dashed);
  return dashed;
}

void InsertPlaces(DemoContext& c) {
  Statement city(c.db,
                 "INSERT INTO QKCIDADE (CODCIDADE, NOMECIDADE, CODIBGE, UF) "
                 "VALUES (?1, ?2, ?3, ?4)");
  Statement area(c.db,
                 "INSERT INTO QKPRACA (CODPRACA, PRACA, CEPINICIAL, CEPFINAL, NUMREGIAO) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)");
  // code is used as both CODCIDADE and CODPRACA, so city n and sales area n come from the same
  // kPlaces entry.
  int code = 0;
  for (const auto& p : kPlaces) {
    ++code;
    city.Run(code, p.city, p.ibge, p.uf);
    // code % 3 rotates the style: SÃO PAULO (code 1) gets the dotted form, GUARULHOS (2) bare
    // digits and SANTO ANDRÉ (3) the dashed form, and the cycle repeats.
    const std::string low = CepAsTyped(p.cep_low, code % 3);
    const std::string high = CepAsTyped(p.cep_high, code % 3);
    // A Place with region 0 stores kNull as NUMREGIAO, since QKREGIAO has no region 0.
    if (p.region != 0) {
      area.Run(code, p.city, low, high, p.region);
    } else {
      area.Run(code, p.city, low, high, kNull);
    }
  }
  // The four extra cities continue the numbering after the 40 kPlaces entries, as codes 41 to 44,
  // and get no QKPRACA row.
  for (const auto& other : kOtherCities) city.Run(++code, other.city, other.ibge, other.uf);

  // Sales areas beyond one per city: a second range under the name of São
  // Paulo, a wide area that overlaps the cities around São Paulo (a CEP there
  // falls in two areas), an area without a range, and a range typed with
  // letters.
  int area_code = static_cast<int>(std::size(kPlaces));
  // area_code starts at std::size(kPlaces), so these areas take CODPRACA 41 to 44. QKCIDADE uses
  // the same numbers for kOtherCities, but the two tables are numbered separately.
  area.Run(++area_code, "SÃO PAULO", "08000-000", "08499-999", 1);
  // The range 06000000 to 09999999 covers the ranges of Osasco, Guarulhos, Santo André and São
  // Bernardo. For example, 07100-000 lies in both this area and Guarulhos (7000000 to 7399999).
  area.Run(++area_code, "GRANDE SÃO PAULO", "06.000-000", "09.999-999", 1);
  area.Run(++area_code, "VENDA BALCÃO", kNull, kNull, kNull);
  // Digits would reduce these bounds to "88100" and "88199", only five digits.
  area.Run(++area_code, "São José", "CEP 88100", "CEP 88199", 3);
}

void InsertCommercialCodes(DemoContext& c) {
  Exec(c.db,
       "INSERT INTO QKPLPAG (CODPLPAG, DESCRICAO, NUMDIAS, PERTXFIM) VALUES"
       " (1, 'À VISTA', 0, 0),"
       " (2, '30 DIAS', 30, 0),"
       " (3, '30/60/90 DIAS', 60, 2.5),"
       " (4, 'CARTÃO EM 10X', 150, 3.9),"
       " (5, 'PIX COM DESCONTO', 0, -5),"
       " (6, 'CONSIGNADO', 45, NULL);"
       "INSERT INTO QKCOB (CODCOB, COBRANCA) VALUES"
       " ('D', 'DINHEIRO'),"
       " ('BOL', 'BOLETO BANCÁRIO'),"
       " ('CARD', 'CARTÃO DE CRÉDITO'),"
       " ('PIX', 'PIX'),"
       " ('DEP', 'DEPÓSITO EM CONTA');"
       "INSERT INTO QKUSUARI (CODUSUR, NOME, PERCENT2) VALUES"
       " (1, 'JOSÉ CARLOS DE ARAÚJO', 1.5),"
       " (2, 'MÁRCIA HELENA SIMÕES', 1.5),"
       " (3, 'SEBASTIÃO RIBEIRO', 2),"
       " (4, 'CLÁUDIA GONÇALVES', 2),"
       " (5, 'ANTÔNIO FÁBIO MAGALHÃES', 1),"
       " (6, 'CONCEIÇÃO BRANDÃO', 1),"
       " (7, 'JOÃO VÍTOR ASSUNÇÃO', NULL),"
       " (8, 'LÚCIA FERNANDES', 0.5),"
       " (90, 'E-COMMERCE', 0),"
       " (99, 'SUPERVISOR', NULL);"
       "INSERT INTO QKATIVI (CODATIV, RAMO) VALUES"
       " (1, 'CONSUMIDOR FINAL'),"
       " (2, 'VAREJO'),"
       " (3, 'ATACADO'),"
       " (4, 'CONSTRUÇÃO CIVIL'),"
       " (5, 'SERVIÇOS'),"
       " (6, 'INDÚSTRIA');"
       "INSERT INTO QKTABDEV (CODDEVOL, MOTIVO, TIPO) VALUES"
       " (1, 'PRODUTO COM DEFEITO', 'ED'),"
       " (2, 'ARREPENDIMENTO DA COMPRA', 'ED'),"
       " (3, 'AVARIA NO TRANSPORTE', 'ED'),"
       " (4, 'PRODUTO DIFERENTE DO PEDIDO', 'ED'),"
       " (5, 'DEVOLUÇÃO AO FORNECEDOR', 'DF')");
}

}  // namespace

// Branches come first because settings and regions name branch codes, and regions come before the
// sales areas that name them. The import's return codes need only the database handle.
void InsertReferenceData(DemoContext& context) {
  InsertBranches(context);
  InsertSettings(context);
  InsertRegions(context);
  InsertPlaces(context);
  InsertCommercialCodes(context);
  InsertReturnCodes(context.db);
}

}  // namespace qk::embedded_erp::demo
