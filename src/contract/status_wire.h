// The wire form of the status record.
#pragma once

#include "contract/wire.h"
#include "status/requisicao.h"

namespace qk {
QK_DECLARE_WIRE_CLASS(TRequisicao)
}  // namespace qk
