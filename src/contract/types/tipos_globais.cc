/*
 * Gives each shared enumeration its wire name, unit and identifiers.
 */
#include "contract/types/tipos_globais.h"

namespace qk {

// Identifiers must follow each enum's declaration order, since an ordinal indexes this list.
QK_DEFINE_ENUM(ENumTipoPessoa, "uTiposGlobais", "Nenhum", "PessoaFisica", "PessoaJuridica")
QK_DEFINE_ENUM(ENumStatusPedido, "uTiposGlobais", "Aguardando_Importacao", "Erro_Importacao",
               "Aguardando_Faturamento", "Faturado", "Despachado", "Entrega_Efetuada", "Cancelado",
               "Devolvido")
QK_DEFINE_ENUM(ENumTipoRetorno, "uTiposGlobais", "Cabecalho", "Item")

}  // namespace qk
