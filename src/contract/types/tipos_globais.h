// The enumerations shared by the whole service; on the wire each value is
// written and read by its identifier.
#pragma once

#include "contract/wire.h"

namespace qk {

// Natural or legal person; Nenhum is what an absent or unknown value reads as,
// and registration rejects it.
enum class ENumTipoPessoa { Nenhum, PessoaFisica, PessoaJuridica };

// The stages of a web order in the ERP, in the order they are reached
// (Cancelado and Devolvido end an order).
enum class ENumStatusPedido {
  Aguardando_Importacao,
  Erro_Importacao,
  Aguardando_Faturamento,
  Faturado,
  Despachado,
  Entrega_Efetuada,
  Cancelado,
  Devolvido,
};

// Whether a return concerns the order header or one of its items.
enum class ENumTipoRetorno { Cabecalho, Item };

QK_DECLARE_ENUM(ENumTipoPessoa)
QK_DECLARE_ENUM(ENumStatusPedido)
QK_DECLARE_ENUM(ENumTipoRetorno)

}  // namespace qk
