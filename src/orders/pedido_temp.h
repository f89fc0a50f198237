// The temporary order header and item as the service builds them before
// writing them into QKPEDCTEMP and QKPEDITEMP.
//
// Invariants of every header and item the service writes: TIPOINTEGRACAO "W",
// INTEGRADORA 19, NUMPEDRCA = NUMPEDWEB, NUMPEDCLI = NUMPEDWEB as text;
// a header also has IMPORTADO "N"; an item carries the CODCLI, CODUSUR and
// DATA of its order's header.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"

namespace qk {

struct TPedidoTemp {
  double numpedweb = 0;
  std::string numpedcli;
  double numpedrca = 0;
  double numped = 0;  // not used by the service
  double numpedorigem = 0;
  std::string importado;
  std::string importadoanteriormente;  // not used by the service
  std::string tipointegracao;
  int32_t integradora = 0;
  std::string codfilial;
  std::string codfilialnf;
  int32_t codcli = 0;
  int32_t codusur = 0;
  int32_t codfornecfrete = 0;
  int32_t condvenda = 0;
  DateTime data{};       // never set by header intake
  DateTime dtentrega{};  // not used: the store computes the delivery date
  std::string codcob;
  int32_t codplpag = 0;
  std::string obs1;
  std::string obs2;
  std::string obsintegracao1;
  std::string obsintegracao2;
  std::string obsentrega1;
  std::string obsentrega2;
  std::string obsentrega3;
  double idcob = 0;
  double vlfrete = 0;
  std::string nomearquivo;  // not used by the service
  std::string origemped;
  double vltroco = 0;
  double vloutrasdesp = 0;
  int32_t prazomedio = 0;
  std::string codadmcartao;
  std::string codautorizacaotefweb;
  std::string nsutef;
  double transacao = 0;
  std::string validarnivelvenda;
  DateTime dtaberturapedpalm{};
  double vldescontofinanceiro = 0;
  std::string cupomdesconto;
  double vldescontocupom = 0;
  int32_t codcliweb = 0;  // used only to find the customer
};

struct TItemPedidoTemp {
  TItemPedidoTemp();  // data: now; tipointegracao "W"

  double numpedweb = 0;
  std::string numpedcli;
  double numpedrca = 0;
  std::string tipointegracao = "W";
  DateTime data{};
  int32_t codprod = 0;
  double codauxiliar = 0;  // 0 writes NULL
  double qt = 0;
  int32_t numseq = 0;
  double pvenda = 0;
  double perdesc = 0;
  int32_t integradora = 0;
  std::string obsintegracao2;
  int32_t codcli = 0;
  int32_t codusur = 0;
  int32_t idvenda = 0;
};

// A web order number as the ERP keeps it in NUMPEDCLI: the general format
// with up to 15 significant digits (1234567 -> "1234567", 12.5 -> "12.5").
std::string NumeroComoTexto(double numero);

}  // namespace qk
