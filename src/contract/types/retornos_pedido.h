// The ERP's import returns and the cancellations of a web order, and their
// result classes.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "contract/types/resultado.h"
#include "contract/types/tipos_globais.h"
#include "contract/wire.h"

namespace qk {

struct TRetornoImportarVendas {
  bool importado = false;
  ENumTipoRetorno tipo_retorno = ENumTipoRetorno::Cabecalho;
  double numero_pedido_ecommerce = 0;
  int32_t codigo_produto = 0;  // 0 for a code found on the header
  int32_t codigo_retorno = 0;
  std::string mensagem;
};

struct TRetornoMotivoCancelamento {
  ENumTipoRetorno tipo_retorno = ENumTipoRetorno::Cabecalho;
  double numero_pedido_ecommerce = 0;
  double numero_pedido_kelvora = 0;
  int32_t codigo_produto = 0;  // 0 for the whole order
  std::string mensagem;
  DateTime data_cancelamento;
};

struct TResultadoRetornoImportarVendas : TResultadoLista<TRetornoImportarVendas> {
  using TResultado::TResultado;
};
struct TResultadoRetornoMotivoCancelamento : TResultadoLista<TRetornoMotivoCancelamento> {
  using TResultado::TResultado;
};

QK_DECLARE_WIRE_CLASS(TRetornoImportarVendas)
QK_DECLARE_WIRE_CLASS(TRetornoMotivoCancelamento)
QK_DECLARE_WIRE_CLASS(TResultadoRetornoImportarVendas)
QK_DECLARE_WIRE_CLASS(TResultadoRetornoMotivoCancelamento)

}  // namespace qk
