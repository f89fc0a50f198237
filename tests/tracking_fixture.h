// The order-tracking end-to-end fixture: a small embedded ERP holding web
// orders of this service (integrator 19) at every stage, served over HTTP by
// `serve` and called through PHP's SoapClient.
//
// Web numbers: 1xxx wait in the temporary tables, 2xxx are ERP orders (ERP
// number 5xxx, sales transaction 7xxx), 3xxx are cancelled.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/erp_fixture.h"

namespace qk::tracking_test {

using testing::Caso;
using testing::Chamada;
using testing::Resposta;

// Passed with kSenha to FixtureErp in Fixture(). The name equals NOME of QKUSUARI row 90, which is
// the CODUSUR on every QKNFSAID row.
inline constexpr const char kUsuario[] = "ECOMMERCE";
inline constexpr const char kSenha[] = "Loja#2024";

// Rows of the fixture, in SQLite's own SQL.
inline constexpr const char kFixtureSql[] = R"sql(
INSERT INTO QKCLIENT (CODCLI, CLIENTE, TIPOFJ, ESTENT) VALUES
  (500, 'Ana Souza', 'F', 'SP'), (501, 'Bruno Lima', 'F', 'RJ');
INSERT INTO QKUSUARI (CODUSUR, NOME, PERCENT2) VALUES (90, 'ECOMMERCE', 0);
INSERT INTO QKRETORNOIMPORTARVENDAS (CODRETORNO, TIPORETORNO, DESCRICAO) VALUES
  (3, 'C', 'Cliente bloqueado'), (5, 'C', 'Plano de pagamento inválido'),
  (9, 'I', 'Produto sem estoque'), (10, 'I', 'Preço abaixo do mínimo'),
  (12, 'C', 'Filial sem estoque para o item');

-- Waiting in the temporary tables.
INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA, NUMPEDRCA, CODCLI, DATA, IMPORTADO,
  OBSERVACAO_QK, CODRETORNO) VALUES
  (1001, 19, 1001, 500, '2024-03-05 14:30:00', 'N', NULL, '5;3; 5'),
  (1002, 19, 1002, 501, '2024-03-05 15:00:00', 'S', 'Cliente bloqueado para vendas', '3'),
  (1003, 19, 1003, 501, '2024-03-05 16:00:00', 'S', NULL, NULL),
  (1004, 19, 1004, 500, '2024-03-06 09:00:00', 'N', NULL, '3;99'),
  (1005, 19, 1005, 500, '2024-03-06 09:00:00', 'N', NULL, '3;'),
  (1006, 19, 1006, 500, '2024-03-06 09:00:00', 'N', NULL, 'x3'),
  (1007, 19, 1007, 500, '2024-03-06 09:00:00', 'N', NULL, NULL),
  (1008, 19, 1008, 500, '2024-03-06 09:00:00', 'N', NULL, '3'),
  (1009, 7, 1009, 500, '2024-03-06 09:00:00', 'N', NULL, '3');
INSERT INTO QKPEDITEMP (NUMPEDWEB, INTEGRADORA, NUMSEQ, CODPROD, CODRETORNO) VALUES
  (1001, 19, 1, 2001, '9;10'), (1001, 19, 2, 2002, NULL), (1001, 19, 3, 2003, '12'),
  (1007, 19, 1, 2001, NULL),
  (1009, 7, 1, 2001, '9');

-- Imported: the temporary header stays, linked to its ERP order.
INSERT INTO QKPEDCTEMP (NUMPEDWEB, INTEGRADORA, NUMPEDRCA, NUMPED, CODCLI, DATA, IMPORTADO,
  CODRETORNO) VALUES
  (2001, 19, 2001, 5001, 500, '2024-03-06 10:00:00', 'S', '3'),
  (3001, 19, 3001, 6001, 500, '2024-03-02 10:00:00', 'S', NULL),
  (3002, 19, 3002, 6002, 501, '2024-03-02 11:00:00', 'S', NULL);
INSERT INTO QKPEDITEMP (NUMPEDWEB, INTEGRADORA, NUMSEQ, CODPROD, CODRETORNO) VALUES
  (2001, 19, 1, 2001, '9');

INSERT INTO QKPEDC (NUMPED, NUMPEDWEB, NUMPEDRCA, INTEGRADORA, POSICAO, DATA, DTENTREGA,
  CODFILIAL, CODCLI, NUMCAR, NUMTRANSVENDA, CODPOSTAGEM) VALUES
  (5001, 2001, 2001, 19, 'L', '2024-03-06 10:05:00', NULL, '1', 500, NULL, NULL, NULL),
  (5002, 2002, 2002, 19, 'F', '2024-03-06 11:00:00', NULL, '1', 500, NULL, 7002, NULL),
  (5003, 2003, 2003, 19, 'F', '2024-03-06 12:00:00', NULL, '1', 501, 88, 7003, NULL),
  (5004, 2004, 2004, 19, 'F', '2024-03-06 13:00:00', '2024-03-10 17:45:00', '1', 500, 88, 7004,
   'BR123456789'),
  (5005, 2005, 2005, 19, 'F', '2024-03-06 14:00:00', NULL, '1', 500, NULL, 7005, 'BR555'),
  (5006, 2006, 2006, 19, 'F', '2024-03-06 15:00:00', NULL, '1', 501, NULL, 7006, NULL),
  (5011, 2011, 2011, 19, 'F', '2024-03-06 16:00:00', NULL, '1', 500, NULL, NULL, NULL),
  (5012, 2012, 2012, 19, 'F', '2024-03-06 16:30:00', NULL, '1', 500, NULL, 7012, NULL),
  (5013, 2013, 2013, 19, 'F', '2024-03-06 17:00:00', NULL, '1', 501, NULL, 7013, 'BR777'),
  (5014, 2014, 2014, 19, 'F', '2024-03-06 17:30:00', NULL, '1', 500, NULL, 7014, NULL),
  -- Web number 2008: cancelled, then entered again.
  (5008, 2008, 2008, 19, 'C', '2024-03-01 09:00:00', NULL, '1', 500, NULL, NULL, 'BR-OLD'),
  (5009, 2008, 2008, 19, 'L', '2024-03-01 10:00:00', NULL, '1', 500, NULL, NULL, 'BR-NEW'),
  -- Entered by another channel.
  (5010, 2010, 2010, 7, 'L', '2024-03-01 10:00:00', NULL, '1', 500, NULL, NULL, 'OUTRO'),
  (6002, 3002, 3002, 19, 'C', '2024-03-02 11:05:00', NULL, '2', 501, NULL, NULL, NULL);

INSERT INTO QKNFSAID (NUMTRANSVENDA, NUMPED, NUMNOTA, SERIE, ESPECIE, DTSAIDA, DTCANCEL,
  CODFILIAL, CODCLI, CODUSUR, CONDVENDA, TIPOVENDA, VLTOTAL) VALUES
  (7002, 5002, 102, '1', 'NF', '2024-03-07 08:00:00', NULL, '1', 500, 90, 1, 'VV', 100),
  (7003, 5003, 103, '1', 'NF', '2024-03-07 09:00:00', NULL, '1', 501, 90, 1, 'VV', 100),
  (7004, 5004, 104, '2', 'NF', '2024-03-07 10:00:00', NULL, '1', 500, 90, 1, 'VV', 100),
  (7005, 5005, 105, '1', 'NF', '2024-03-07 11:00:00', NULL, '1', 500, 90, 1, 'VV', 100),
  (7005, 5005, 115, '3', 'NF', '2024-03-08 11:00:00', NULL, '1', 500, 90, 1, 'VV', 100),
  (7006, 5006, 106, '1', 'NF', '2024-03-07 12:00:00', NULL, '1', 501, 90, 1, 'VV', 100),
  (NULL, 5011, 111, '1', 'NF', '2024-03-07 13:00:00', NULL, '1', 500, 90, 1, 'VV', 100),
  (7012, 5012, 112, '1', 'NF', '2024-03-07 14:00:00', '2024-03-07 15:00:00', '1', 500, 90, 1,
   'VV', 100),
  (7013, 5013, 113, '1', 'NF', '2024-03-07 16:00:00', NULL, '1', 501, 90, 1, 'VV', 100),
  (7014, 5014, 114, '1', 'NF', '2024-03-07 17:00:00', NULL, '1', 500, 90, 1, 'VV', 100);
INSERT INTO QKMOV (NUMTRANSVENDA, CODPROD, QT, QTDEVOL) VALUES
  (7002, 2001, 1, 0), (7003, 2001, 1, 0), (7004, 2001, 1, 0), (7005, 2001, 2, 0),
  (7006, 2001, 1, 1), (7012, 2001, 1, 0), (7013, 2001, 1, 0), (7014, 2001, 1, 0);
INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE) VALUES
  (7002, 'S', '<nfeProc versao="4.00"><NFe><infNFe Id="NFe35240312345678000190550010000001021">&amp;</infNFe></NFe></nfeProc>'),
  (7002, 'E', '<entrada/>'),
  (7004, 'S', '<a/>'), (7004, 'S', '<b/>'),
  (7005, 'S', NULL),
  -- An invoice of 300 items: some 35 kB of XML with accented text, as the
  -- ERP's Oracle database holds it in a CLOB.
  (7014, 'S', '<nfeProc versao="4.00"><NFe><infNFe Id="NFe35240312345678000190550010000001141">' ||
    replace(hex(zeroblob(300)), '00', '<det nItem="1"><prod><cProd>2001</cProd>' ||
      '<xProd>Chaleira de inox 2 L, edição Ação &amp; Coração</xProd><qCom>1.0000</qCom>' ||
      '<vProd>100.00</vProd></prod></det>') || '</infNFe></NFe></nfeProc>');

-- A return of order 5006's invoice.
INSERT INTO QKTABDEV (CODDEVOL, MOTIVO, TIPO) VALUES
  (3, 'Produto com defeito', 'ED'), (4, 'Troca', 'EX');
INSERT INTO QKNFENT (NUMTRANSENT, NUMNOTA, SERIE, DTEMISSAO, CODCLI, CODFILIAL, CODDEVOL) VALUES
  (9006, 806, '1', '2024-03-12 10:20:00', 501, '1', 3);
INSERT INTO QKESTCOM (NUMTRANSVENDA, NUMTRANSENT, DTESTORNO) VALUES (7006, 9006, '2024-03-12');

-- Cancelled: 3001 before import (no ERP order left), 3002 after import.
INSERT INTO QKNFCAN (NUMPED, NUMPEDRCA, CODCLI, MOTIVO, DATACANC, CODFILIAL) VALUES
  (6001, 3001, 500, 'Desistência do cliente', '2024-03-03 08:00:00', '1'),
  (6002, NULL, 501, 'Pagamento recusado', '2024-03-04 09:30:00', '2'),
  (5008, 2008, 500, 'Pedido duplicado', '2024-03-01 09:30:00', '1');
INSERT INTO QKNFCANITEM (NUMPED, NUMSEQ, CODPROD, MOTIVO, DATACANC) VALUES
  (6001, 1, 2001, 'Item sem estoque', '2024-03-03 08:00:00'),
  (6001, 2, 2002, 'Item sem estoque', '2024-03-03 08:00:00');
)sql";

// A function-local static is built on the first call (thread-safe since C++11) and shared by every
// test in the process, so the fixture ERP is created once however many tests use it. Only a const
// reference is handed out.
inline const testing::FixtureErp& Fixture() {
  // Temporary headers 1001 and 1004–1008 hold CODRETORNO as ';'-separated lists in several shapes:
  // a repeated code with a space, 99 (absent from QKRETORNOIMPORTARVENDAS), a trailing ';', a
  // non-numeric prefix, NULL and a single code. 1009 repeats such data under integrator 7. 2001 is
  // imported but keeps its return codes. 3001 has a cancellation but no ERP order, while 3002 has
  // both. Web number 2008 has a cancelled and a current ERP order, and 2010 belongs to integrator
  // 7.
  static const testing::FixtureErp fixture(kUsuario, kSenha, kFixtureSql);
  // Invoice cases: 5001 has none, 5005's transaction 7005 has two invoices, 5011's invoice has a
  // NULL transaction, and 5012's is cancelled. 5006's item came back on entry invoice 806. 7002
  // has an outgoing and an incoming document, 7004 has two outgoing ones, and 7005 has a NULL XML.
  // For 7014, hex(zeroblob(300)) is 600 zeros, that is 300 "00" pairs, each replaced by one det
  // element.
  return fixture;
}

// The service with a copy of the fixture ERP, called on QK_Pedido; dateTime
// fields are reported in local time without the machine's offset.
class TrackingService : public testing::ErpService {
 public:
  // Each instance is an ErpService over Fixture(), so constructing the first one builds the shared
  // fixture.
  TrackingService() : ErpService(Fixture()) {}

  // Hands `chamadas` and `campos` to ErpService::Chamar unchanged, fixing the interface to
  // QK_Pedido and adding --local-dates to the service's arguments.
  std::vector<Resposta> Chamar(const std::vector<Chamada>& chamadas,
                               const std::string& campos) const {
    return ErpService::Chamar("QK_Pedido", chamadas, campos, {"--local-dates"});
  }
  // Uses the same fixed interface and option as Chamar, for a table of cases checked against the
  // fields named in `campos`.
  void Verificar(const std::string& campos, const std::vector<Caso>& casos) const {
    ErpService::Verificar("QK_Pedido", campos, casos, {"--local-dates"});
  }
};

}  // namespace qk::tracking_test
