// The merchandise hierarchy (department, section, category, subcategory) and
// brands, with their result classes.
#pragma once

#include <cstdint>
#include <string>

#include "contract/types/resultado.h"
#include "contract/wire.h"

namespace qk {

// Top of the hierarchy; TSecao refers back to it through codigo_departamento.
struct TDepartamento {
  int32_t codigo_departamento = 0;
  std::string descricao;
};

struct TSecao {
  int32_t codigo_departamento = 0;
  int32_t codigo_secao = 0;
  std::string descricao;
};

// Refers to its section by codigo_secao and carries no department code.
struct TCategoria {
  int32_t codigo_categoria = 0;
  int32_t codigo_secao = 0;
  std::string descricao;
};

// Carries both its category code and its section code.
struct TSubCategoria {
  int32_t codigo_subcategoria = 0;
  int32_t codigo_categoria = 0;
  int32_t codigo_secao = 0;
  std::string descricao;
};

// ativo starts true, so a brand whose flag is never set is published as active.
struct TMarca {
  int32_t codigo_marca = 0;
  std::string marca;
  bool ativo = true;
};

// Each result adds no members: TResultadoLista gives it the status and a Dados list of its item
// type, and the using-declaration inherits TResultado's constructors.
struct TResultadoDepartamento : TResultadoLista<TDepartamento> {
  using TResultado::TResultado;
};
struct TResultadoSecao : TResultadoLista<TSecao> {
  using TResultado::TResultado;
};
struct TResultadoCategoria : TResultadoLista<TCategoria> {
  using TResultado::TResultado;
};
struct TResultadoSubCategoria : TResultadoLista<TSubCategoria> {
  using TResultado::TResultado;
};
struct TResultadoMarca : TResultadoLista<TMarca> {
  using TResultado::TResultado;
};

// These are declarations only; the property lists are in hierarquia.cc.
QK_DECLARE_WIRE_CLASS(TDepartamento)
QK_DECLARE_WIRE_CLASS(TSecao)
QK_DECLARE_WIRE_CLASS(TCategoria)
QK_DECLARE_WIRE_CLASS(TSubCategoria)
QK_DECLARE_WIRE_CLASS(TMarca)
QK_DECLARE_WIRE_CLASS(TResultadoDepartamento)
QK_DECLARE_WIRE_CLASS(TResultadoSecao)
QK_DECLARE_WIRE_CLASS(TResultadoCategoria)
QK_DECLARE_WIRE_CLASS(TResultadoSubCategoria)
QK_DECLARE_WIRE_CLASS(TResultadoMarca)

}  // namespace qk
