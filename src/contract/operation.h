// Port types as tables of operations.
//
// Each port type is declared once, as a table of its operations: name,
// parameters (wire name and type, in order), result type and the work that
// implements it. Dispatch, the WSDL, the info page and parameter decoding all
// read that one table. The types of the parameters and the result are deduced
// from the implementing function, so they cannot disagree with it.
//
// One operation per statement, wire names as a braced list in parameter order:
//   p.operations.push_back(query_op("Pesquisar", &PesquisarMarca, {"Codigo_Marca"}));
//   p.operations.push_back(planned_op<TResultadoMarca, int32_t>("Pesquisar", {"Codigo_Marca"}));
//
// Two kinds of operations (the frame around both is the host's):
//  - a query operation: its result class is built over the call's connection
//    and its query method does the work (`query_op`);
//  - an order or customer operation: answers a bare TRequisicao, and its work
//    gets the connection (`status_op`).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/recycled.h"
#include "contract/status_wire.h"
#include "contract/wire.h"

namespace qk {

class IConfigurarConexoes;
using ConnectionRef = std::shared_ptr<IConfigurarConexoes>;

struct Param {
  const char* name;
  Kind kind;
  const EnumType* (*enumeration)() = nullptr;
  // Double: when above 0, only whole numbers of at most this many digits are
  // valid (a number the ERP keeps in a NUMBER(whole_digits) column).
  int whole_digits = 0;
};

using Args = std::vector<Scalar>;

// The result object of one call: its class, the object, and its status record.
struct ResultHandle {
  const WireClass* cls = nullptr;
  std::shared_ptr<void> object;
  TRequisicao* status = nullptr;
};

struct Operation {
  const char* name = "";
  std::vector<Param> params;
  const WireClass* (*result)() = nullptr;
  bool implemented = true;
  // Step 2 of the frame: the result object over the call's connection.
  std::function<ResultHandle(const ConnectionRef&)> create_result;
  // Step 3a: argument checks before any database work; may be empty.
  std::function<void(const Args&)> check;
  // Step 3c: the work, on a connected session.
  std::function<void(ResultHandle&, const ConnectionRef&, const Args&)> work;
};

struct PortType {
  const char* name;  // QK_Marca
  const char* unit;  // uQKMarcaIntf
  std::vector<Operation> operations;

  // "urn:" + unit + "-" + name
  std::string namespace_uri() const { return std::string("urn:") + unit + "-" + name; }
  // namespace + "#" + operation
  std::string soap_action(std::string_view operation) const {
    return namespace_uri() + "#" + std::string(operation);
  }
  const Operation* find(std::string_view operation) const {
    for (const Operation& op : operations)
      if (operation == op.name) return &op;
    return nullptr;
  }
};

namespace op_detail {

template <class T>
Param param_of(const char* name) {
  using U = std::decay_t<T>;
  if constexpr (std::is_same_v<U, int32_t>) return {name, Kind::Int};
  else if constexpr (std::is_same_v<U, double>) return {name, Kind::Double};
  else if constexpr (std::is_same_v<U, std::string>) return {name, Kind::String};
  else if constexpr (std::is_same_v<U, bool>) return {name, Kind::Boolean};
  else if constexpr (std::is_same_v<U, DateTime>) return {name, Kind::DateTime};
  else {
    static_assert(std::is_enum_v<U>, "unsupported parameter type");
    return {name, Kind::Enum, &wire_detail::enum_ptr<U>};
  }
}

template <class T>
std::decay_t<T> arg_as(const Scalar& s) {
  using U = std::decay_t<T>;
  if constexpr (std::is_enum_v<U>) return static_cast<U>(std::get<EnumOrdinal>(s).value);
  else return std::get<U>(s);
}

template <class... A, size_t N>
std::vector<Param> params_of(const char* const (&names)[N]) {
  static_assert(N == sizeof...(A), "one wire name per parameter");
  return [&]<size_t... I>(std::index_sequence<I...>) {
    return std::vector<Param>{param_of<A>(names[I])...};
  }(std::index_sequence_for<A...>{});
}

template <class... A, class F>
void call_with(const Args& args, F&& f) {
  [&]<size_t... I>(std::index_sequence<I...>) {
    f(arg_as<A>(args[I])...);
  }(std::index_sequence_for<A...>{});
}

template <class R>
std::function<ResultHandle(const ConnectionRef&)> result_factory() {
  return [](const ConnectionRef& conn) {
    auto r = MakeRecycledShared<R>(conn);
    ResultHandle h{&wire_of<R>(), r, &r->status()};
    return h;
  };
}

}  // namespace op_detail

namespace op_detail {

// A query operation over result class R whose work is `call(R&, args...)`.
template <class R, class... A, size_t N, class Call>
Operation make_query_op(const char* name, const char* const (&names)[N],
                        void (*check)(std::decay_t<A>...), Call call) {
  Operation op;
  op.name = name;
  op.params = params_of<A...>(names);
  op.result = &wire_detail::class_ptr<R>;
  op.create_result = result_factory<R>();
  if (check) op.check = [check](const Args& args) { call_with<A...>(args, check); };
  op.work = [call](ResultHandle& h, const ConnectionRef&, const Args& args) {
    R& r = *static_cast<R*>(h.object.get());
    call_with<A...>(args, [&](auto&&... a) { call(r, a...); });
  };
  return op;
}

}  // namespace op_detail

// A query operation: `R` is a result class constructed from the connection,
// exposing status(); `method` is its query method.
template <class R, class... A, size_t N>
Operation query_op(const char* name, void (R::*method)(A...),
                   const char* const (&names)[N],
                   void (*check)(std::decay_t<A>...) = nullptr) {
  return op_detail::make_query_op<R, A...>(
      name, names, check, [method](R& r, auto&&... a) { (r.*method)(a...); });
}

// A query operation whose work is a free function over the result class
// (the result class lives with the wire classes; its query lives with the
// business module).
template <class R, class... A, size_t N>
Operation query_op(const char* name, void (*fn)(R&, A...), const char* const (&names)[N],
                   void (*check)(std::decay_t<A>...) = nullptr) {
  return op_detail::make_query_op<R, A...>(name, names, check,
                                           [fn](R& r, auto&&... a) { fn(r, a...); });
}

// An order or customer operation answering a bare TRequisicao.
template <class... A, size_t N>
Operation status_op(const char* name, void (*fn)(const ConnectionRef&, A...),
                    const char* const (&names)[N],
                    void (*check)(std::decay_t<A>...) = nullptr) {
  Operation op;
  op.name = name;
  op.params = op_detail::params_of<A...>(names);
  op.result = &wire_detail::class_ptr<TRequisicao>;
  op.create_result = [](const ConnectionRef&) {
    auto r = MakeRecycledShared<TRequisicao>();
    return ResultHandle{&wire_of<TRequisicao>(), r, r.get()};
  };
  if (check)
    op.check = [check](const Args& args) { op_detail::call_with<A...>(args, check); };
  op.work = [fn](ResultHandle&, const ConnectionRef& conn, const Args& args) {
    op_detail::call_with<A...>(args, [&](auto&&... a) { fn(conn, a...); });
  };
  return op;
}

// An operation declared with its wire types whose work is not built yet: the
// dispatcher answers it with a fault.
template <class R, class... A, size_t N>
Operation planned_op(const char* name, const char* const (&names)[N]) {
  Operation op;
  op.name = name;
  op.params = op_detail::params_of<A...>(names);
  op.result = &wire_detail::class_ptr<R>;
  op.implemented = false;
  return op;
}

}  // namespace qk
