// The status record every call answers with.
#pragma once

#include <cstdint>
#include <string>

namespace qk {

struct TRequisicao {
  int32_t Codigo = 0;
  std::string Mensagem = "OK";
};

}  // namespace qk
