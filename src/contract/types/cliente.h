// Customers, shared by registration and the customer queries, and their
// result class.
#pragma once

#include <cstdint>
#include <string>

#include "base/date_time.h"
#include "contract/types/resultado.h"
#include "contract/types/tipos_globais.h"
#include "contract/wire.h"

namespace qk {

// Only the fields before codigo_usuario appear in the property list in cliente.cc, in this same
// order; the rest are absent from that list.
struct TCliente {
  // Published, in wire order.
  int32_t codigo_cliente_kelvora = 0;
  double codigo_cliente_ecommerce = 0;
  std::string email;
  std::string nome;
  std::string fantasia;
  // Starts at Nenhum, so a customer whose type is never set is published with that value.
  ENumTipoPessoa tipo_pessoa = ENumTipoPessoa::Nenhum;
  std::string cpf_cnpj;
  std::string inscricao_municipal;
  std::string inscricao_estadual;
  DateTime data_nascimento;
  std::string telefone_pessoal;
  std::string telefone_celular;
  std::string telefone_comercial;
  std::string rg;
  std::string orgao_emissor_rg;
  std::string endereco;
  std::string numero;
  std::string complemento;
  std::string bairro;
  std::string cep;
  std::string municipio;
  int32_t codigo_municipio_ibge = 0;
  std::string uf;
  int32_t codigo_pais = 0;
  bool bloqueado = false;
  bool excluido = false;
  int32_t totalClientes = 0;
  DateTime data_exclusao;
  int32_t numero_regiao = 0;
  int32_t codigo_atividade = 0;
  std::string codigo_cobranca;
  int32_t codigo_plano_pagamento = 0;
  double perc_acrescimo_desconto = 0;

  // Used by registration, never on the wire.
  int32_t codigo_usuario = 0;
  int32_t codigo_praca = 0;
  double limite_credito = 0;
  bool consumidor_final = false;
  bool contribuinte = false;
  int32_t codigo_cidade = 0;
  bool utilizaiesimplificada = false;
  bool calcula_st = false;
  bool fonte_st = false;
};

// Adds no members: the status and the Dados list of TCliente come from TResultadoLista, and the
// using-declaration inherits TResultado's constructors.
struct TResultadoCliente : TResultadoLista<TCliente> {
  using TResultado::TResultado;
};

// These are declarations only; the property lists that make up each wire form are defined in
// cliente.cc.
QK_DECLARE_WIRE_CLASS(TCliente)
QK_DECLARE_WIRE_CLASS(TResultadoCliente)

}  // namespace qk
