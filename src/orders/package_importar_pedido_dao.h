// One call of the ERP's import procedure for a web order.
#pragma once

#include <cstdint>
#include <memory>

#include "db/connection.h"

namespace qk {

class TPackageImportarPedidoDAO {
 public:
  TPackageImportarPedidoDAO(std::shared_ptr<IConfigurarConexoes> pConexaoBancoDados,
                            double pNumPedWeb, int32_t pCodUsur)
      : FConexaoBancoDados(std::move(pConexaoBancoDados)),
        FNumPedWeb(pNumPedWeb),
        FCodUsur(pCodUsur) {}
  TPackageImportarPedidoDAO(const TPackageImportarPedidoDAO&) = delete;
  TPackageImportarPedidoDAO& operator=(const TPackageImportarPedidoDAO&) = delete;

  // Runs importarvendas.importar_pedido_web for the web order under
  // integrator 19 and the seller; returns when the procedure returned, raises
  // its database error otherwise. Nothing is read back: how the import went
  // is on the temporary order.
  void ExecutarPackage();

 private:
  const std::shared_ptr<IConfigurarConexoes> FConexaoBancoDados;
  const double FNumPedWeb;
  const int32_t FCodUsur;
};

}  // namespace qk
