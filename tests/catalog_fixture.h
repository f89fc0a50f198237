// The catalogue's end-to-end fixture: a small embedded ERP with departments,
// sections, categories, subcategories, products, stock, prices and branches,
// served over HTTP by `serve` and called through PHP's SoapClient.
//
// The fixture database is built once per test process; each CatalogService
// gets a copy of its own, which a test may change with Sql() before calling.
#pragma once

#include <gtest/gtest.h>

#include "support/erp_fixture.h"

namespace qk::catalog_test {

using testing::Caso;
using testing::Chamada;
using testing::JsonTexto;
using testing::Resposta;

// Passed together with kFixtureSql to the FixtureErp constructor in Fixture().
inline constexpr const char kUsuario[] = "ECOMMERCE";
inline constexpr const char kSenha[] = "Loja#2024";

// Rows of the fixture, in SQLite's own SQL (the service's statements are the
// ones under test; this is only data).
inline constexpr const char kFixtureSql[] = R"sql(
INSERT INTO QKDEPTO (CODEPTO, DESCRICAO, ENVIAECOMMERCE) VALUES
  (1, 'Eletro', NULL), (2, 'ELETRONICOS', 'S'), (3, 'Moveis', 'N'), (4, 'Cama e Mesa', 'S');
INSERT INTO QKSECAO (CODSEC, DESCRICAO, CODEPTO, ENVIAECOMMERCE) VALUES
  (10, 'Eletrodomesticos', 1, NULL), (11, 'Portateis', 1, 'N'), (20, 'Celulares', 2, 'S'),
  (30, 'Sofas', 3, NULL), (5, 'Tapetes', 4, 'S');
INSERT INTO QKCATEGORIA (CODSEC, CODCATEGORIA, CATEGORIA, ENVIAECOMMERCE) VALUES
  (10, 1, 'Geladeiras', NULL), (10, 2, 'Fogoes', 'N'), (20, 1, 'Smartphones', 'S'),
  (20, 2, 'Eletronicos Basicos', NULL);
INSERT INTO QKSUBCATEGORIA (CODSEC, CODCATEGORIA, CODSUBCATEGORIA, SUBCATEGORIA, ENVIAECOMMERCE)
VALUES (10, 1, 1, 'Duplex', NULL), (10, 1, 2, 'Frost Free', 'N'), (20, 1, 1, 'ELET', NULL),
  (20, 2, 1, 'Eletro Portatil', 'S');

INSERT INTO QKSUBMARCA (CODSUBMARCA, DESCSUBMARCA, CODMARCA) VALUES (51, 'Linha Premium', 5);
INSERT INTO QKPRODUT (CODPROD, CODEPTO, CODSEC, CODCATEGORIA, CODSUBCATEGORIA, CODFAB,
  GTINCODAUXILIAR, CODAUXILIAR, GTINCODAUXILIAR2, CODAUXILIAR2, DESCRICAO, EMBALAGEM, UNIDADE,
  QTUNITCX, PESOBRUTO, PESOLIQ, ALTURA, ALTURATOTAL, DIAMETROINTERNO, DIAMETROEXTERNO,
  LARGURAM3, ALTURAM3, COMPRIMENTOM3, OBS2, DTEXCLUSAO, ENVIAECOMMERCE, NOMEECOMMERCE,
  SUBTITULOECOMMERCE, TITULOECOMMERCE, INFORMACOESTECNICAS, DADOSTECNICOS, CODMARCA,
  CODSUBMARCA, NUMORIGINAL)
VALUES
  (1001, 1, 10, 1, 1, 'FAB-1001', 13, 7891234567895, 14, 17891234567892, 'Geladeira Duplex',
   'CX', 'UN', 1, 55.5, 50.25, 1.8, 1.85, 0.1, 0.2, 0.7, 1.8, 0.65, NULL, NULL, NULL,
   'Geladeira 400L', 'Duplex frost free', 'Geladeira Duplex 400L', 'Classe A', '220V', 5, 51,
   'OR-1001'),
  (1002, 1, 10, 1, 2, NULL, NULL, NULL, NULL, NULL, 'Fogao 4 bocas', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'FL', NULL, 'N', NULL, NULL, NULL, NULL,
   NULL, 5, NULL, NULL),
  (1003, 1, 11, 2, 1, NULL, NULL, NULL, NULL, NULL, 'Liquidificador', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '2023-05-01 00:00:00', 'S', NULL,
   NULL, NULL, NULL, NULL, 6, NULL, NULL),
  (1004, 1, 11, 2, 1, NULL, NULL, 1234567890123456, NULL, 987654321098765432, 'GELADEIRA mini', NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, 6, 99, NULL);
WITH RECURSIVE n(c) AS (SELECT 1005 UNION ALL SELECT c + 1 FROM n WHERE c < 1025)
INSERT INTO QKPRODUT (CODPROD, CODEPTO, CODSEC, DESCRICAO, CODMARCA)
SELECT c, 2, 20, 'Produto ' || c, 7 FROM n;
INSERT INTO QKPRODUTOBS (CODPROD, TIPOOBS, TEXTO) VALUES
  (1001, 'E1', 'Entrega em 48h'), (1001, 'E2', 'Outra observacao');

INSERT INTO QKFILIAL (CODIGO, RAZAOSOCIAL, FANTASIA, CGC, ENDERECO, CIDADE, UF, CEP) VALUES
  ('1', 'Loja Centro Ltda', 'Loja Centro', '12.345.678/0001-90', 'Rua A, 10', 'São Paulo', 'SP',
   '01.234-567'),
  ('2', 'Loja Norte Ltda', 'Loja Norte', '98 765 432-0001/10', 'Av. B, 20', 'Manaus', 'AM',
   '69000 000'),
  ('3', 'Deposito Ltda', 'Deposito', '11.111.111/0001-11', 'Rua C, 30', 'Campinas', 'SP',
   '13000-000'),
  ('5', 'Loja Sul Ltda', 'Loja Sul', NULL, NULL, NULL, NULL, NULL),
  ('99', 'Todas as filiais', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO QKPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES
  ('1', 'ECOMMERCE', 'S'), ('2', 'ECOMMERCE', 'S'), ('3', 'ECOMMERCE', 'N'),
  ('5', 'ECOMMERCE', NULL),
  ('99', 'CON_BLOQUEIAVENDAESTPENDENTE', 'N'),
  ('1', 'PERCQUANTDISPONIVELECOMMERCE', '50'), ('2', 'PERCQUANTDISPONIVELECOMMERCE', '100'),
  ('3', 'PERCQUANTDISPONIVELECOMMERCE', NULL),
  ('99', 'REGIAOECOMMERCE', '2'), ('99', 'CON_PERMAXVENDA', '10');

INSERT INTO QKEST (CODFILIAL, CODPROD, QTESTGER, QTBLOQUEADA, QTRESERV, QTPENDENTE) VALUES
  ('1', 1001, 10, 2, 1, 2), ('1', 1002, 0, 5, 0, 0),
  ('2', 1001, 7, 0, 0, 0), ('2', 1003, 7.9, 0, 0, 0),
  ('3', 1001, 7, 0, 0, 0),
  ('4', 1001, 7, 0, 0, 0), ('4', 1002, 3, 0, 0, 0);

INSERT INTO QKREGIAO (NUMREGIAO, REGIAO, CODFILIAL) VALUES
  (1, 'Sul', '1'), (2, 'Norte', '2'), (3, 'Sem filial', NULL);
INSERT INTO QKTABPR (NUMREGIAO, CODPROD, PVENDA1, PERDESCMAX) VALUES
  (1, 1002, 20, 5), (1, 1001, 10.5, 5), (2, 1001, 11.25, 0), (3, 1001, 9.99, 0);
INSERT INTO QKCLIENT (CODCLI, CODCLIWEB) VALUES (500, 9000500), (501, 9000501);
INSERT INTO QKTABPRCLI (CODCLI, NUMREGIAO, CODFILIALNF) VALUES (500, 1, '1'), (501, 3, NULL);
)sql";

// Returns the one fixture of the test process. The function-local static is built on the first
// call, and C++ guarantees it is built only once even if several threads call at the same time.
// Later calls return the same object, which lives until the process ends. Every CatalogService
// starts from it, and it is const, so no test can change it.
inline const testing::FixtureErp& Fixture() {
  // These rows fix the numbers the tests expect. For stock, branch 1 offers 50%, branch 2 offers
  // 100% and branch 3 has a null percentage, while branch 4 has stock rows but no percentage row.
  // CON_BLOQUEIAVENDAESTPENDENTE exists only under '99'. The recursive WITH adds products 1005 to
  // 1025, 21 rows in department 2 and section 20, next to the four products written out. Branch
  // codes are text ('1', '99'), while product codes are numbers.
  static const testing::FixtureErp fixture(kUsuario, kSenha, kFixtureSql);
  return fixture;
}

// The service with a copy of the fixture ERP; Chamar and Verificar name the
// port type of each batch.
class CatalogService : public testing::ErpService {
 public:
  // Every instance starts from the same Fixture(), so the first one built in a process also pays
  // for building the fixture ERP. What a test changes with Sql() stays in its own instance. This
  // is how SemParametroDePercentual can delete parameter rows without affecting other tests.
  CatalogService() : ErpService(Fixture()) {}
};

}  // namespace qk::catalog_test
