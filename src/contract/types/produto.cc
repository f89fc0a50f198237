/*
 * Defines the wire classes for products. TProduto is published under unit uProduto with the array
 * name TArrayProduto. TResultadoProduto publishes its status member FStatusRetorno under the name
 * StatusRetorno, followed by its Dados list.
 */
#include "contract/types/produto.h"

#include "contract/status_wire.h"

namespace qk {

// The property list fixes the wire order: the lower-case fields come first, then TotalProdutos and
// the capitalized measurement fields. peso_bruto and peso_liquido are separate properties from
// PesoBruto and PesoLiquido. Each is published under its own member name, since QK_PROP, unlike
// QK_PROP_NAMED, takes no explicit name. Renaming any of them therefore changes what clients
// receive.
QK_DEFINE_WIRE_CLASS(TProduto, "uProduto", "TArrayProduto", QK_PROP(TProduto, codigo_departamento),
                     QK_PROP(TProduto, codigo_secao), QK_PROP(TProduto, codigo_categoria),
                     QK_PROP(TProduto, codigo_subcategoria), QK_PROP(TProduto, codigo_produto),
                     QK_PROP(TProduto, codigo_fabrica), QK_PROP(TProduto, tipo_codigo_barra_1),
                     QK_PROP(TProduto, codigo_barra_1), QK_PROP(TProduto, tipo_codigo_barra_2),
                     QK_PROP(TProduto, codigo_barra_2), QK_PROP(TProduto, descricao),
                     QK_PROP(TProduto, embalagem), QK_PROP(TProduto, unidade),
                     QK_PROP(TProduto, unidade_por_embalagem), QK_PROP(TProduto, peso_bruto),
                     QK_PROP(TProduto, peso_liquido), QK_PROP(TProduto, ativo),
                     QK_PROP(TProduto, nome_ecommerce), QK_PROP(TProduto, subtitulo_ecommerce),
                     QK_PROP(TProduto, observacao_ecommerce), QK_PROP(TProduto, titulo_ecommerce),
                     QK_PROP(TProduto, informacoes_tecnicas), QK_PROP(TProduto, dados_tecnicos),
                     QK_PROP(TProduto, codigo_marca), QK_PROP(TProduto, codigo_sub_marca),
                     QK_PROP(TProduto, sub_marca), QK_PROP(TProduto, TotalProdutos),
                     QK_PROP(TProduto, Altura), QK_PROP(TProduto, AlturaTotal),
                     QK_PROP(TProduto, DiametroInterno), QK_PROP(TProduto, DiametroExterno),
                     QK_PROP(TProduto, PesoLiquido), QK_PROP(TProduto, PesoBruto),
                     QK_PROP(TProduto, Largura_m3), QK_PROP(TProduto, Altura_m3),
                     QK_PROP(TProduto, Comprimento_m3), QK_PROP(TProduto, Numero_Original))

QK_DEFINE_WIRE_CLASS(TResultadoProduto, "uResultadoProduto", "",
                     QK_PROP_NAMED(TResultadoProduto, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoProduto, Dados))

}  // namespace qk
