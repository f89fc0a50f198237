// A reference to a callable, for a callback that is called only while the
// function it is handed to runs: neither the callable is copied nor anything
// allocated (as std::function does for a lambda holding more than a pointer
// or two). The callable must outlive the reference: bind it to a named object
// unless the reference is a parameter.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace qk::db {

template <class Signature>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef> &&
                                              std::is_invocable_r_v<R, F&, A...>>>
  FunctionRef(F&& f) noexcept  // NOLINT: converts like std::function
      : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* callable, A... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(callable))(std::forward<A>(a)...);
        }) {}

  R operator()(A... a) const { return call_(callable_, std::forward<A>(a)...); }

 private:
  void* callable_;
  R (*call_)(void*, A...);
};

}  // namespace qk::db
