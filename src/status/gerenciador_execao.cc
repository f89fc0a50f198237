/*
 * Converts any caught exception into a status record. A handled exception gives its own code and
 * message. Anything else gives -99 and a message quoting the innermost exception of its chain and
 * that exception's type name. The name comes from class_name() for this family and from the
 * demangled C++ type otherwise.
 */
#include "status/gerenciador_execao.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "status/exceptions.h"

namespace qk {
namespace {

std::string demangle(const char* name) {
  int status = 0;
  // The buffer from __cxa_demangle is allocated with malloc, so it is freed with std::free. On
  // failure the mangled name is returned unchanged.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                           std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(name);
}

struct Described {
  std::string message;
  std::string class_name;
};

// Follows the chain of inner exceptions (ours and std::nested_exception) to the
// innermost one and describes it.
Described innermost(std::exception_ptr e) {
  // The cap of 64 steps ends a looping or very long chain with a fixed description.
  for (int depth = 0; depth < 64; ++depth) {
    try {
      std::rethrow_exception(e);
    } catch (const Exception& ex) {
      if (ex.inner()) {
        e = ex.inner();
        continue;
      }
      if (const auto* nested = dynamic_cast<const std::nested_exception*>(&ex);
          nested && nested->nested_ptr()) {
        e = nested->nested_ptr();
        continue;
      }
      return {ex.what(), ex.class_name()};
    } catch (const std::bad_alloc& ex) {
      return {"Out of memory", "EOutOfMemory"};
    } catch (const std::exception& ex) {
      if (const auto* nested = dynamic_cast<const std::nested_exception*>(&ex);
          nested && nested->nested_ptr()) {
        e = nested->nested_ptr();
        continue;
      }
      return {ex.what(), demangle(typeid(ex).name())};
    } catch (...) {
      return {"Unknown exception", "Exception"};
    }
  }
  return {"Exception chain too deep", "Exception"};
}

}  // namespace

void TGerenciadorExecaoBase::TratarExecao(const std::exception_ptr& e) noexcept {
  try {
    // This rethrow only tells handled from unhandled exceptions; the empty catch(...) passes every
    // other kind on to the chain walk.
    try {
      std::rethrow_exception(e);
    } catch (const ExceptionTratada& handled) {
      FStatusRetorno->Codigo = handled.Codigo();
      FStatusRetorno->Mensagem = handled.what();
      return;
    } catch (...) {
    }
    const Described d = innermost(e);
    FStatusRetorno->Codigo = -99;
    FStatusRetorno->Mensagem = "O erro não foi tratado. Motivo do erro: " + d.message +
                               " (Classe tipo: " + d.class_name + ") \rStackTrace: ";
  } catch (...) {
    FStatusRetorno->Codigo = -99;
    FStatusRetorno->Mensagem = "O erro não foi tratado.";
  }
}

}  // namespace qk
