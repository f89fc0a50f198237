/*
 * Defines the wire classes for customers. TCliente is published under unit uCliente with the array
 * name TArrayCliente. TResultadoCliente publishes its inherited FStatusRetorno as StatusRetorno,
 * then its Dados list of customers. status_wire.h is included for the wire declaration of the
 * status record that the result publishes.
 */
#include "contract/types/cliente.h"

#include "contract/status_wire.h"

namespace qk {

// The properties follow TCliente's published fields in order, from codigo_cliente_kelvora to
// perc_acrescimo_desconto. The registration-only fields after them are left out, which keeps them
// off the wire.
QK_DEFINE_WIRE_CLASS(
    TCliente, "uCliente", "TArrayCliente", QK_PROP(TCliente, codigo_cliente_kelvora),
    QK_PROP(TCliente, codigo_cliente_ecommerce), QK_PROP(TCliente, email), QK_PROP(TCliente, nome),
    QK_PROP(TCliente, fantasia), QK_PROP(TCliente, tipo_pessoa), QK_PROP(TCliente, cpf_cnpj),
    QK_PROP(TCliente, inscricao_municipal), QK_PROP(TCliente, inscricao_estadual),
    QK_PROP(TCliente, data_nascimento), QK_PROP(TCliente, telefone_pessoal),
    QK_PROP(TCliente, telefone_celular), QK_PROP(TCliente, telefone_comercial),
    QK_PROP(TCliente, rg), QK_PROP(TCliente, orgao_emissor_rg), QK_PROP(TCliente, endereco),
    QK_PROP(TCliente, numero), QK_PROP(TCliente, complemento), QK_PROP(TCliente, bairro),
    QK_PROP(TCliente, cep), QK_PROP(TCliente, municipio), QK_PROP(TCliente, codigo_municipio_ibge),
    QK_PROP(TCliente, uf), QK_PROP(TCliente, codigo_pais), QK_PROP(TCliente, bloqueado),
    QK_PROP(TCliente, excluido), QK_PROP(TCliente, totalClientes), QK_PROP(TCliente, data_exclusao),
    QK_PROP(TCliente, numero_regiao), QK_PROP(TCliente, codigo_atividade),
    QK_PROP(TCliente, codigo_cobranca), QK_PROP(TCliente, codigo_plano_pagamento),
    QK_PROP(TCliente, perc_acrescimo_desconto))

QK_DEFINE_WIRE_CLASS(TResultadoCliente, "uResultadoCliente", "",
                     QK_PROP_NAMED(TResultadoCliente, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoCliente, Dados))

}  // namespace qk
