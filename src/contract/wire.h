// Wire classes: each class that goes on the wire lists its published
// properties once, in wire order. The response writer and the WSDL generator
// both read that list; nothing else describes a class's wire form.
//
//   struct TMarca { int32_t codigo_marca = 0; std::string marca; bool ativo = true; };
//   QK_DECLARE_WIRE_CLASS(TMarca)                          // in the header
//   QK_DEFINE_WIRE_CLASS(TMarca, "uMarca", "TArrayMarca",  // in one .cc
//       QK_PROP(TMarca, codigo_marca), QK_PROP(TMarca, marca), QK_PROP(TMarca, ativo))
//
// Member types map to wire kinds: int32_t int, double, std::string, bool,
// DateTime, an enum with an EnumType (QK_DECLARE_ENUM), a wire class (an
// always-present object), std::optional of a wire class (an object that may be
// nil) and std::vector of a wire class (an array of "item" elements).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/date_time.h"
#include "contract/chunked_text.h"

namespace qk {

enum class Kind { Int, Double, String, Boolean, DateTime, Enum, Object, Array };

struct EnumType {
  const char* name;
  const char* unit;  // declaring unit: its namespace is "urn:" + unit
  std::vector<const char*> identifiers;  // ordinal order
};

struct WireClass;

// The ordinal of an enumeration value.
struct EnumOrdinal {
  int value = 0;
  friend bool operator==(EnumOrdinal, EnumOrdinal) = default;
};

// A scalar value as read from a request.
using Scalar = std::variant<int32_t, double, std::string, bool, DateTime, EnumOrdinal>;

struct Property {
  const char* name = "";
  // "<name>" and "</name>", as the response writer writes them.
  std::string open_tag;
  std::string close_tag;
  Kind kind = Kind::Int;
  const WireClass* (*cls)() = nullptr;    // Object, Array: the (element) class
  const EnumType* (*enumeration)() = nullptr;  // Enum
  // Scalars and enums: the address of the property's member in `obj`, read
  // in place (an int32_t, double, std::string, bool or DateTime as `kind`
  // says; an enum through `ordinal`).
  std::function<const void*(const void* obj)> member;
  // Enum: the ordinal of the value at an address from `member`.
  int (*ordinal)(const void* value) = nullptr;
  // Object: the object, or nullptr when nil.
  std::function<const void*(const void* obj)> object;
  // Array: element count and element i.
  std::function<size_t(const void* obj)> count;
  std::function<const void*(const void* obj, size_t i)> element;
  // Array of an object that can hold its items already written (a result
  // class): those items, which come before the elements of the list.
  std::function<WrittenItems*(const void* obj)> written;
};

struct WireClass {
  const char* name;
  const char* unit;        // declaring unit: its namespace is "urn:" + unit
  const char* array_name;  // the array type of this class in the same unit, or ""
  std::vector<Property> properties;
};

template <class T>
const WireClass& wire_of();
template <class E>
const EnumType& enum_of();

namespace wire_detail {

template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type { using elem = T; };
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type { using elem = T; };

template <class T> const WireClass* class_ptr() { return &wire_of<T>(); }
template <class E> const EnumType* enum_ptr() { return &enum_of<E>(); }
template <class E>
int ordinal_of(const void* value) {
  return static_cast<int>(*static_cast<const E*>(value));
}

}  // namespace wire_detail

template <class C, class M>
Property make_property(const char* name, M C::*member) {
  Property p;
  p.name = name;
  p.open_tag = std::string("<") + name + ">";
  p.close_tag = std::string("</") + name + ">";
  if constexpr (std::is_same_v<M, int32_t> || std::is_same_v<M, double> ||
                std::is_same_v<M, std::string> || std::is_same_v<M, bool> ||
                std::is_same_v<M, DateTime>) {
    if constexpr (std::is_same_v<M, int32_t>) p.kind = Kind::Int;
    else if constexpr (std::is_same_v<M, double>) p.kind = Kind::Double;
    else if constexpr (std::is_same_v<M, std::string>) p.kind = Kind::String;
    else if constexpr (std::is_same_v<M, bool>) p.kind = Kind::Boolean;
    else p.kind = Kind::DateTime;
    p.member = [member](const void* o) -> const void* {
      return &(static_cast<const C*>(o)->*member);
    };
  } else if constexpr (std::is_enum_v<M>) {
    p.kind = Kind::Enum;
    p.enumeration = &wire_detail::enum_ptr<M>;
    p.member = [member](const void* o) -> const void* {
      return &(static_cast<const C*>(o)->*member);
    };
    p.ordinal = &wire_detail::ordinal_of<M>;
  } else if constexpr (wire_detail::is_vector<M>::value) {
    using E = typename wire_detail::is_vector<M>::elem;
    p.kind = Kind::Array;
    p.cls = &wire_detail::class_ptr<E>;
    p.count = [member](const void* o) { return (static_cast<const C*>(o)->*member).size(); };
    p.element = [member](const void* o, size_t i) -> const void* {
      return &(static_cast<const C*>(o)->*member)[i];
    };
    if constexpr (requires(const C& c) { c.ItensEscritos(); }) {
      p.written = [](const void* o) -> WrittenItems* {
        return &static_cast<const C*>(o)->ItensEscritos();
      };
    }
  } else if constexpr (wire_detail::is_optional<M>::value) {
    using E = typename wire_detail::is_optional<M>::elem;
    p.kind = Kind::Object;
    p.cls = &wire_detail::class_ptr<E>;
    p.object = [member](const void* o) -> const void* {
      const auto& v = static_cast<const C*>(o)->*member;
      return v ? &*v : nullptr;
    };
  } else {
    static_assert(std::is_class_v<M>, "unsupported property type");
    p.kind = Kind::Object;
    p.cls = &wire_detail::class_ptr<M>;
    p.object = [member](const void* o) -> const void* {
      return &(static_cast<const C*>(o)->*member);
    };
  }
  return p;
}

// A property of `C` held by `C` or by one of its bases: the member pointer is
// taken as one of `C`, so that the accessors cast the object to `C` itself.
template <class C, class M, class B>
Property make_property_of(const char* name, M B::*member) {
  static_assert(std::is_base_of_v<B, C>);
  return make_property<C, M>(name, static_cast<M C::*>(member));
}

#define QK_PROP(CLASS, MEMBER) ::qk::make_property_of<CLASS>(#MEMBER, &CLASS::MEMBER)
#define QK_PROP_NAMED(CLASS, MEMBER, WIRE_NAME) \
  ::qk::make_property_of<CLASS>(WIRE_NAME, &CLASS::MEMBER)

#define QK_DECLARE_WIRE_CLASS(T) \
  template <>                    \
  const ::qk::WireClass& wire_of<T>();
#define QK_DEFINE_WIRE_CLASS(T, UNIT, ARRAY_NAME, ...)                        \
  template <>                                                                \
  const ::qk::WireClass& wire_of<T>() {                                      \
    static const ::qk::WireClass c{#T, UNIT, ARRAY_NAME, {__VA_ARGS__}};     \
    return c;                                                                \
  }
#define QK_DECLARE_ENUM(E) \
  template <>              \
  const ::qk::EnumType& enum_of<E>();
#define QK_DEFINE_ENUM(E, UNIT, ...)                          \
  template <>                                                 \
  const ::qk::EnumType& enum_of<E>() {                        \
    static const ::qk::EnumType t{#E, UNIT, {__VA_ARGS__}};   \
    return t;                                                 \
  }

}  // namespace qk
