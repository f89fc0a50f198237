/*
 * Defines the wire classes for the merchandise hierarchy and brands. Each item class lists every
 * field of its struct in header order and gets a unit name and an array name. Each result class
 * publishes its inherited FStatusRetorno as StatusRetorno, then its Dados list. status_wire.h is
 * included so the status record's wire form is known here.
 */
#include "contract/types/hierarquia.h"

#include "contract/status_wire.h"

namespace qk {

// A field added to a struct in hierarquia.h is published only once it is listed in the matching
// definition here, and its place in the list is its place on the wire.
QK_DEFINE_WIRE_CLASS(TDepartamento, "uDepartamento", "TArrayDepartamento",
                     QK_PROP(TDepartamento, codigo_departamento), QK_PROP(TDepartamento, descricao))
QK_DEFINE_WIRE_CLASS(TSecao, "uSecao", "TArraySecao", QK_PROP(TSecao, codigo_departamento),
                     QK_PROP(TSecao, codigo_secao), QK_PROP(TSecao, descricao))
QK_DEFINE_WIRE_CLASS(TCategoria, "uCategoria", "TArrayCategoria",
                     QK_PROP(TCategoria, codigo_categoria), QK_PROP(TCategoria, codigo_secao),
                     QK_PROP(TCategoria, descricao))
QK_DEFINE_WIRE_CLASS(TSubCategoria, "uSubCategoria", "TArraySubCategoria",
                     QK_PROP(TSubCategoria, codigo_subcategoria),
                     QK_PROP(TSubCategoria, codigo_categoria), QK_PROP(TSubCategoria, codigo_secao),
                     QK_PROP(TSubCategoria, descricao))
QK_DEFINE_WIRE_CLASS(TMarca, "uMarca", "TArrayMarca", QK_PROP(TMarca, codigo_marca),
                     QK_PROP(TMarca, marca), QK_PROP(TMarca, ativo))

QK_DEFINE_WIRE_CLASS(TResultadoDepartamento, "uResultadoDepartamento", "",
                     QK_PROP_NAMED(TResultadoDepartamento, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoDepartamento, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoSecao, "uResultadoSecao", "",
                     QK_PROP_NAMED(TResultadoSecao, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoSecao, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoCategoria, "uResultadoCategoria", "",
                     QK_PROP_NAMED(TResultadoCategoria, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoCategoria, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoSubCategoria, "uResultadoSubCategoria", "",
                     QK_PROP_NAMED(TResultadoSubCategoria, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoSubCategoria, Dados))
QK_DEFINE_WIRE_CLASS(TResultadoMarca, "uResultadoMarca", "",
                     QK_PROP_NAMED(TResultadoMarca, FStatusRetorno, "StatusRetorno"),
                     QK_PROP(TResultadoMarca, Dados))

}  // namespace qk
